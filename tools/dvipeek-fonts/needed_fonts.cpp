#include "dvipeek-fonts/needed_fonts.h"

#include <algorithm>

#include "common/byte_input.h"
#include "common/dvi_input.h"
#include "common/program.h"
#include "dvi/dvi_opcodes.h"
#include "dvi/postamble.h"
#include "dvipeek-fonts/fonts_machine.h"
#include "pk/font_definition.h"

namespace {

constexpr int dvi_format = 2;

struct font_size {
    std::string font_name;
    std::int16_t pk_dpi;
};

// The text of err_buf without the blank lines the previewer frames some messages with.
std::string trimmed(std::string text) {
    const auto blank = [](char c) { return c == '\n' || c == ' '; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    return text;
}

bool open_dvi(const std::string& dvi_name, std::string& opened_name) {
    auto& m = platform::machine();
    opened_name = dvi_name;
    dvi_input.dvi_file = m.open_file(opened_name);
    if (dvi_input.dvi_file) return true;
    opened_name += ".dvi";
    dvi_input.dvi_file = m.open_file(opened_name);
    return dvi_input.dvi_file != nullptr;
}

// The fonts of the postamble, read as the previewer reads them; any fault in the file
// ends the reading through error_exit, with its message in err_buf.
std::vector<font_size> postamble_fonts() {
    platform::stream& dvi = *dvi_input.dvi_file;
    if (read_unsigned(dvi, 1) != dvi_op::pre) error_exit_with("not a DVI file: it does not begin with pre");
    const std::int32_t format = read_signed(dvi, 1);
    if (format != dvi_format) {
        error_exit_with("DVI format = %d, can only process DVI format %d files", format, dvi_format);
    }
    load_postamble(false);
    std::vector<font_size> sizes;
    for (;;) {
        const std::int32_t command = read_unsigned(dvi, 1);
        if (command < dvi_op::fnt_def1 || command > dvi_op::fnt_def4) {
            if (command != dvi_op::post_post) error_exit_with("POST_POST missing after fontdefs");
            return sizes;
        }
        read_unsigned(dvi, command - dvi_op::fnt_def1 + 1);  // the font number
        font_entry font;
        read_font_parameters(font, dvi);
        sizes.push_back({font.font_name, pk_resolution(font.s, font.d)});
    }
}

}  // namespace

void add_once(std::vector<needed_font>& fonts, needed_font font) {
    const bool known = std::any_of(fonts.begin(), fonts.end(),
                                   [&](const needed_font& f) { return f.pk_path == font.pk_path; });
    if (!known) fonts.push_back(std::move(font));
}

needed_fonts_read read_needed_fonts(const std::string& dvi_name, const std::string& font_dir,
                                    const std::vector<font_use>& uses) {
    fonts_machine machine;
    needed_fonts_read read;
    std::string opened_name;
    if (!open_dvi(dvi_name, opened_name)) {
        read.error = "can't find DVI file \"" + opened_name + "\"";
        return read;
    }
    std::vector<font_size> sizes;
    try {
        sizes = postamble_fonts();
    } catch (const machine_stopped&) {
        read.error = opened_name + ": " + trimmed(program.err_buf);
        return read;
    }
    for (const font_use use : uses) {
        const bool revamp_on = use == font_use::doubled;
        for (const font_size& size : sizes) {
            add_once(read.fonts, {size.font_name, use, revamp_on ? size.pk_dpi * 2 : size.pk_dpi,
                                  pk_path_for(font_dir, size.pk_dpi, revamp_on, size.font_name)});
        }
    }
    return read;
}

bool font_name_leaves_directory(const std::string& font_name) {
    return font_name.find_first_of("/\\:") != std::string::npos;
}

bool font_name_is_safe(const std::string& font_name) {
    if (font_name.empty() || font_name.front() == '-' || font_name == "." || font_name == "..") {
        return false;
    }
    if (font_name_leaves_directory(font_name)) return false;
    return std::all_of(font_name.begin(), font_name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte < 0x7F;
    });
}
