#include "dvipeek-fonts/fonts_tool.h"

#include <iomanip>

#include "common/settings.h"
#include "dvipeek-fonts/command_line.h"
#include "dvipeek-fonts/font_maker.h"
#include "dvipeek-fonts/fonts_machine.h"
#include "dvipeek-fonts/needed_fonts.h"
#include "platform/files/stream.h"

namespace dvipeek_fonts {

namespace {

constexpr const char* tool_name = "dvipeek-fonts";

// Where the previewer looks: -a, else FONTDIR, else its default; --make's directory, as a
// prefix ending in a separator.
std::string font_dir_for(const fonts_request& request) {
    if (request.make_dir) {
        std::string dir = *request.make_dir;
        if (dir.back() != '/' && dir.back() != '\\') dir += '/';
        return dir;
    }
    if (request.area) return *request.area;
    return font_dir_from(scripted::host_environment(font_dir_variable));
}

const char* use_name(font_use use) { return use == font_use::doubled ? "default" : "-s"; }

void report(std::ostream& out, const char* state, const needed_font& font) {
    out << std::left << std::setw(9) << state << std::setw(8) << use_name(font.use)
        << font.pk_path << std::endl;
}

bool present(const needed_font& font) {
    const auto path = host_path_of(font.pk_path);
    return path && platform::open_host_file(*path) != nullptr;
}

struct tally {
    int fonts = 0;
    int present = 0;
    int missing = 0;  // missing, refused, or failed to be made
    int made = 0;
};

void handle_font(const needed_font& font, bool make, tally& counts, std::ostream& out,
                 std::ostream& err) {
    ++counts.fonts;
    if (font_name_leaves_directory(font.font_name)) {
        report(out, "refused", font);
        err << tool_name << ": the font name \"" << font.font_name
            << "\" reaches outside the font directory; dvipeek does not open it either\n";
        ++counts.missing;
        return;
    }
    if (present(font)) {
        report(out, "present", font);
        ++counts.present;
        return;
    }
    if (!make) {
        report(out, "missing", font);
        ++counts.missing;
        return;
    }
    const auto target = host_path_of(font.pk_path);
    const font_making making =
        target ? make_font(font, *target) : font_making{false, {}, "its drive is mapped to no directory"};
    if (making.made) {
        report(out, "made", font);
        ++counts.made;
        return;
    }
    report(out, "failed", font);
    err << tool_name << ": " << font.font_name << " at " << font.resolution
        << " dpi cannot be made: " << making.problem << '\n';
    ++counts.missing;
}

void summarize(const tally& counts, bool make, std::ostream& out) {
    if (counts.fonts == 0) {
        out << "no fonts are defined\n";
    } else if (make) {
        out << counts.fonts << " PK files: " << counts.made << " made, " << counts.present
            << " present already, " << counts.missing << " could not be made\n";
    } else if (counts.missing == 0) {
        out << "all " << counts.fonts << " PK files are present\n";
    } else {
        out << counts.missing << " of " << counts.fonts << " PK files are missing\n";
    }
}

int usage_error(const command_line_read& read, std::ostream& err) {
    if (!read.error.empty()) err << tool_name << ": " << read.error << '\n';
    err << "Try '" << tool_name << " --help' for more information.\n";
    return trouble;
}

}  // namespace

int run_fonts_tool(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const command_line_read read = read_command_line(argc, argv);
    switch (read.kind) {
        case request_kind::help: out << help_text; return all_fonts_present;
        case request_kind::version: out << version_text; return all_fonts_present;
        case request_kind::usage_error: return usage_error(read, err);
        case request_kind::run: break;
    }
    const fonts_request& request = read.request;
    const std::string font_dir = font_dir_for(request);
    int status = all_fonts_present;
    std::vector<needed_font> fonts;
    for (const std::string& dvi_name : request.dvi_files) {
        needed_fonts_read needed = read_needed_fonts(dvi_name, font_dir, request.uses);
        if (!needed.error.empty()) {
            err << tool_name << ": " << needed.error << '\n';
            status = trouble;
        }
        for (needed_font& font : needed.fonts) add_once(fonts, std::move(font));
    }
    tally counts;
    for (const needed_font& font : fonts) handle_font(font, request.make_dir.has_value(), counts, out, err);
    if (status != trouble || !fonts.empty()) summarize(counts, request.make_dir.has_value(), out);
    if (status == all_fonts_present && counts.missing > 0) status = fonts_missing;
    return status;
}

}  // namespace dvipeek_fonts
