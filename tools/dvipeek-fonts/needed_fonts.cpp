/*
 * Turns the font definitions of a DVI file into a list of PK paths. The file is opened and checked
 * through the global reader state in dvi_input and program, then its fonts are collected with
 * their undoubled resolution. Each requested use is crossed with those fonts, and entries with the
 * same path are merged. A file that cannot be opened or read yields a message in the result, with
 * no fonts.
 */
#include "dvipeek-fonts/needed_fonts.h"

#include <algorithm>

#include "common/dvi_input.h"
#include "common/program.h"
#include "dvi/dvi_opcodes.h"
#include "dvi/postamble.h"
#include "dvi/preamble.h"
#include "dvipeek-fonts/fonts_machine.h"
#include "pk/font_definition.h"
#include "pk/open_font_files.h"

namespace dvipeek_fonts {

namespace {

struct font_size {
    std::string font_name;
    std::int16_t pk_dpi;
};

// The text of err_buf without the blank lines the previewer frames some messages with.
std::string trimmed(std::string text) {
    // Only newlines and spaces count, so tabs stay; an all-blank text becomes empty.
    const auto blank = [](char c) { return c == '\n' || c == ' '; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    return text;
}

// The fonts of the postamble, read as the previewer reads them; any fault in the file
// ends the reading through error_exit, with its message in err_buf.
std::vector<font_size> postamble_fonts() {
    const preamble_start start = read_preamble_start();
    if (start.fault == preamble_start::no_pre) error_exit_with("not a DVI file: it does not begin with pre");
    if (start.fault == preamble_start::wrong_format) {
        error_exit_with("DVI format = %d, can only process DVI format %d files", start.format, dvi_format);
    }
    load_postamble(false);
    std::vector<font_size> sizes;
    // The font number is ignored, so definitions with equal name and resolution both land here;
    // add_once merges them later.
    read_font_defs([&](std::int32_t) {
        font_entry font;
        read_font_parameters(font, dvi());
        sizes.push_back({font.font_name, pk_resolution(font.s, font.d)});
    });
    return sizes;
}

}  // namespace

void add_once(std::vector<needed_font>& fonts, needed_font font) {
    // The path alone decides, so the first entry keeps its use and resolution.
    const bool known = std::any_of(fonts.begin(), fonts.end(),
                                   [&](const needed_font& f) { return f.pk_path == font.pk_path; });
    if (!known) fonts.push_back(std::move(font));
}

needed_fonts_read read_needed_fonts(const std::string& dvi_name, const std::string& font_dir,
                                    const std::vector<font_use>& uses, platform::tex_drive* tex) {
    fonts_machine machine(tex);
    needed_fonts_read read;
    const std::string opened_name = read.opened_name = open_dvi_file(dvi_name);
    read.expanded = machine.expanded;
    read.note = machine.note;
    if (!dvi_input.dvi_file) {
        read.error = "can't find DVI file \"" + opened_name + "\"";
        return read;
    }
    std::vector<font_size> sizes;
    try {
        // Assigned only after a complete read: a fault halfway leaves no partial list.
        sizes = postamble_fonts();
    } catch (const scripted::program_ended&) {
        read.error = opened_name + ": " + trimmed(program.err_buf);
        return read;
    }
    for (const font_use use : uses) {
        const bool revamp_on = use == font_use::doubled;
        for (const font_size& size : sizes) {
            // With pk_dpi 300, doubled records 600, while pk_path_for gets the plain 300 and the
            // flag. The product is an int, so it may exceed 16 bits.
            add_once(read.fonts, {size.font_name, use, revamp_on ? size.pk_dpi * 2 : size.pk_dpi,
                                  pk_path_for(font_dir, size.pk_dpi, revamp_on, size.font_name)});
        }
    }
    return read;
}

bool font_name_leaves_directory(const std::string& font_name) { return !name_stays_in_font_dir(font_name); }

}  // namespace dvipeek_fonts
