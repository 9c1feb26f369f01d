/*
 * Takes the program from its arguments to graphics mode, leaving the DVI file where the command
 * loop will begin to read. Once the options are parsed and the preamble's start is checked, one of
 * three routes sets the units and the file position: back from the last page, or forward with the
 * fonts of the postamble or those met in the pages.
 */
#include "driver/start_up.h"

#include <cstdint>

#include "common/byte_input.h"
#include "common/dvi_input.h"
#include "common/program.h"
#include "common/settings.h"
#include "driver/options.h"
#include "dvi/dvi_opcodes.h"
#include "dvi/page_loop.h"
#include "dvi/postamble.h"
#include "dvi/preamble.h"
#include "hercules/hercules.h"
#include "platform/machine.h"

namespace {

// 1 + 1 + 3 * 4 = 14 bytes.
constexpr std::int32_t comment_length_offset = 14;  // after pre, the format and num, den, mag

void check_preamble() {
    const preamble_start start = read_preamble_start();
    if (start.fault == preamble_start::no_pre) {
        error_exit_with("\n%s: PRE doesn't occur first--are you sure this is a DVI file?\n\n",
                        program.prog_name.c_str());
    }
    if (start.fault == preamble_start::wrong_format) {
        error_exit_with("\n%s: DVI format = %d, can only process DVI format %d files\n\n",
                        program.prog_name.c_str(), start.format, dvi_format);
    }
}

void skip_comment() {
    // A one-byte length is at most 255, so the text fits.
    std::uint8_t comment[258];
    const std::int32_t k = read_unsigned(dvi(), 1);
    read_bytes(dvi(), comment, k);
}

void start_reverse() {
    // Without use_postamble the fonts are left to the definitions met in the pages.
    load_postamble(settings.use_postamble);
    // A file without pages gives -1 for its last page: there is nothing to go back from.
    if (dvi_input.prev_bop < 0) error_exit_with("DVI file has no pages");
    // Must precede the jump: jump_back_to accepts only a bop below this floor, then lowers the
    // floor to it.
    page_loop.reverse_floor = dvi_input.post_pointer;
    jump_back_to(dvi_input.prev_bop);
}

void start_from_postamble() {
    load_postamble(true);
    // Loading the postamble left the file near its end; the units are already set from there.
    dvi().seek_set(comment_length_offset);
    skip_comment();
}

void start_from_preamble() {
    // Reads on from just after the format byte; locals fix the order, which C++ leaves open among
    // arguments.
    const std::int32_t num = read_unsigned(dvi(), 4);
    const std::int32_t den = read_unsigned(dvi(), 4);
    set_units(num, den, read_unsigned(dvi(), 4));
    skip_comment();
}

}  // namespace

void break_handler() { fatal_exit(); }

void start_up(int argc, const char* const* argv) {
    auto& m = platform::machine();
    program.prog_name = shown_name(argc > 0 && argv[0] != nullptr ? argv[0] : "");
    m.set_break_handler(break_handler);
    settings.font_dir = font_dir_from(m.environment(font_dir_variable));
    parse_options(argc, argv);
    check_preamble();
    // In every mode: past 32 bits the positions of pages could not be told.
    dvi_file_length();
    if (settings.reverse) {
        start_reverse();
    } else if (settings.use_postamble) {
        start_from_postamble();
    } else {
        start_from_preamble();
    }
    m.write_out(std::string(1, settings.bell ? bell_char : ' ') + "Hit <CR> to begin preview...\n");
    m.read_line();
    if (!herc_detect()) error_exit_with("Hercules graphics card required\n");
    herc_graphics();
    program.graphics_on = true;
}
