/*
 * Turns the argument vector into a command_line_read whose kind tells the caller whether to run,
 * print a text or report an error. getopt_long takes the options first, the remaining words become
 * the DVI files, and then the combination is checked. A result of kind run has at least one file,
 * at least one use, and not both a font area and a directory to make fonts in.
 */
#include "dvipeek-fonts/command_line.h"

#include <getopt.h>

namespace dvipeek_fonts {

const char* const help_text =
    "Usage: dvipeek-fonts [OPTION]... DVIFILE...\n"
    "List the PK font files that dvipeek opens to show each DVIFILE, for its default\n"
    "(fonts at twice the screen's resolution, reduced) and for -s (the screen's\n"
    "resolution), and say which are missing; with --make, make the missing ones with\n"
    "the TeX installation (kpathsea and mktexpk), as dvipeek's TeX drive does.\n"
    "\n"
    "  -a, --area=DIR       look for the fonts under DIR, used as dvipeek uses -a and\n"
    "                       FONTDIR: a plain prefix, so end it with / or \\\n"
    "                       (default: $FONTDIR, else d:\\tex\\fonts\\pk\\)\n"
    "  -m, --make=DIR       make the missing fonts into DIR/DPI/NAME.pk, and tell\n"
    "                       the command line that previews with them\n"
    "  -d, --doubled        only the fonts of dvipeek's default\n"
    "  -s, --screen         only the fonts of dvipeek -s\n"
    "      --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "A DVIFILE that cannot be opened is tried again with .dvi appended, as dvipeek\n"
    "does. Each PK file is listed on a line of its own: present, missing, made,\n"
    "failed or refused (a font name that reaches outside the font directory, or a\n"
    "resolution below 1 dpi), the use (default or -s) and the file's name as dvipeek\n"
    "opens it.\n"
    "\n"
    "Exit status: 0 if every font is present or was made, 1 if some are missing or\n"
    "could not be made, 2 on a usage error, a DVI file that cannot be read or a\n"
    "listing that cannot be written.\n";

const char* const version_text =
    "dvipeek-fonts (dvipeek) " DVIPEEK_VERSION
    "\n"
    "The PK fonts that dvipeek needs for a DVI file, from the TeX installation.\n";

namespace {

// Values from 256 up lie above every character code, so they cannot clash with a short option such
// as 'a', which is 97.
enum long_only_option { help_option = 256, version_option };

// With a null third field getopt_long returns the fourth, so --area and -a reach the same case.
// The row of zeros ends the table.
const option long_options[] = {
    {"area", required_argument, nullptr, 'a'},
    {"make", required_argument, nullptr, 'm'},
    {"doubled", no_argument, nullptr, 'd'},
    {"screen", no_argument, nullptr, 's'},
    {"help", no_argument, nullptr, help_option},
    {"version", no_argument, nullptr, version_option},
    {nullptr, 0, nullptr, 0},
};

// Keeps the order of first mention and drops repeats: "-s -d -s" gives screen, doubled.
void add_use(fonts_request& request, font_use use) {
    for (const font_use known : request.uses) {
        if (known == use) return;
    }
    request.uses.push_back(use);
}

// Starts from a fresh result, so options read before the error are not passed on.
command_line_read usage_error(std::string error) {
    command_line_read read;
    read.kind = request_kind::usage_error;
    read.error = std::move(error);
    return read;
}

}  // namespace

command_line_read read_command_line(int argc, char** argv) {
    command_line_read read;
    fonts_request& request = read.request;
    optind = 0;  // getopt starts afresh on every command line
    for (int option; (option = getopt_long(argc, argv, "a:m:ds", long_options, nullptr)) != -1;) {
        switch (option) {
            case 'a': request.area = optarg; break;
            case 'm': request.make_dir = optarg; break;
            case 'd': add_use(request, font_use::doubled); break;
            case 's': add_use(request, font_use::screen); break;
            // Returns at once, so --help and --version work without a DVI file and whatever
            // follows them is not checked.
            case help_option: read.kind = request_kind::help; return read;
            case version_option: read.kind = request_kind::version; return read;
            default: return usage_error("");  // getopt has named the option
        }
    }
    // getopt_long moves the options ahead of the other words, so "a.dvi -s b.dvi" leaves both
    // files here in their order. With POSIXLY_CORRECT set it stops at the first file instead, and
    // -s would count as a file too.
    for (int i = optind; i < argc; ++i) request.dvi_files.emplace_back(argv[i]);
    if (request.dvi_files.empty()) return usage_error("no DVI file named");
    // This tests whether the options were given, not what they hold, so an empty --area= conflicts
    // with --make as well.
    if (request.area && request.make_dir) {
        return usage_error("--area and --make both name the font directory; give one");
    }
    // font_dir_for looks at the last character of this name, so an empty one must not get through.
    if (request.make_dir && request.make_dir->empty()) return usage_error("--make needs a directory");
    if (request.uses.empty()) request.uses = {font_use::doubled, font_use::screen};
    return read;
}

}  // namespace dvipeek_fonts
