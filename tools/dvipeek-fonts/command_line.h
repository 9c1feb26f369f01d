// The companion's command line, in the GNU manner: short and long options, --help and
// --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dvipeek-fonts/needed_fonts.h"

namespace dvipeek_fonts {

struct fonts_request {
    std::vector<std::string> dvi_files;
    std::optional<std::string> area;      // -a: the font directory, a plain prefix
    std::optional<std::string> make_dir;  // --make: where missing fonts are made
    std::vector<font_use> uses;           // the previewer's ways of taking fonts to serve
};

enum class request_kind { run, help, version, usage_error };

struct command_line_read {
    request_kind kind = request_kind::run;
    fonts_request request;
    std::string error;  // for a usage error: what is wrong (empty when getopt has said it)
};

command_line_read read_command_line(int argc, char** argv);

extern const char* const help_text;
extern const char* const version_text;

}  // namespace dvipeek_fonts
