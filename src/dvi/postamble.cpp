#include "dvi/postamble.h"

#include <cstdint>

#include "common/byte_input.h"
#include "common/dvi_input.h"
#include "common/position.h"
#include "common/program.h"
#include "dvi/dvi_opcodes.h"
#include "pk/font_definition.h"
#include "pk/font_table.h"
#include "platform/machine.h"
#include "render/units.h"

namespace {

constexpr int trailer_byte = 223;
constexpr std::int32_t largest_stack_depth = 99;  // the interpreter's stack holds 100
constexpr std::int32_t trailer_buffer_bytes = 16384;

}  // namespace

std::int32_t dvi_file_length() {
    const std::int64_t length = dvi().length();
    if (length > INT32_MAX) error_exit_with("Bad end of DVI file");
    return static_cast<std::int32_t>(length);
}

std::int32_t find_postamble() {
    // The trailer is read backwards a buffer at a time: its bytes 223 can run on for as long
    // as the file does.
    std::int32_t position = dvi_file_length() - 4;
    std::uint8_t buffer[trailer_buffer_bytes];
    for (;;) {
        if (position <= 0) error_exit_with("Bad end of DVI file");  // before the file's start
        const std::int32_t start = position > trailer_buffer_bytes ? position - trailer_buffer_bytes : 0;
        dvi().seek_set(start);
        read_bytes(dvi(), buffer, position - start);
        while (position > start && buffer[position - 1 - start] == trailer_byte) --position;
        if (position == start) continue;
        --position;
        if (buffer[position - start] != dvi_format) error_exit_with("Bad end of DVI file");
        break;
    }
    dvi().seek_set(position - 4);
    const std::int32_t post_pointer = read_unsigned(dvi(), 4);
    dvi().seek_set(post_pointer);
    return post_pointer;
}

void set_units(std::int32_t num, std::int32_t den, std::int32_t mag_field) {
    dvi_input.num = num;
    dvi_input.den = den;
    dvi_input.mag = static_cast<std::int16_t>(mag_field);
    if (dvi_input.mag != 1000) {
        platform::machine().write_err(format_text("Magnification of %d ignored.\n", dvi_input.mag));
    }
    pos.h_per_pixel = conversion_factor(num, den, pixels_per_inch_across);
    pos.v_per_pixel = conversion_factor(num, den, pixels_per_inch_down);
}

void load_postamble(bool read_fonts) {
    dvi_input.post_pointer = find_postamble();
    if (read_unsigned(dvi(), 1) != dvi_op::post) error_exit_with("POST missing at head of postamble");
    dvi_input.prev_bop = read_unsigned(dvi(), 4);
    const std::int32_t num = read_unsigned(dvi(), 4);
    const std::int32_t den = read_unsigned(dvi(), 4);
    set_units(num, den, read_unsigned(dvi(), 4));
    read_unsigned(dvi(), 4);  // l, the tallest page
    read_unsigned(dvi(), 4);  // u, the widest page
    const std::int32_t depth = read_unsigned(dvi(), 2);
    if (depth < 0 || depth > largest_stack_depth) error_exit_with("Stack size is too small");
    dvi_input.total_pages = read_unsigned(dvi(), 2);
    if (read_fonts) read_font_defs(define_font);
}

void read_font_defs(const std::function<void(std::int32_t k)>& each_font) {
    for (;;) {
        const std::int32_t command = read_unsigned(dvi(), 1);
        if (command < dvi_op::fnt_def1 || command > dvi_op::fnt_def4) {
            if (command != dvi_op::post_post) error_exit_with("POST_POST missing after fontdefs");
            return;
        }
        each_font(read_unsigned(dvi(), command - dvi_op::fnt_def1 + 1));
    }
}

void skip_font_def() {
    read_unsigned(dvi(), 4);  // checksum
    read_unsigned(dvi(), 4);  // scaled size
    read_unsigned(dvi(), 4);  // design size
    // At the end of the file the lengths count nothing: a step back by the -1s read in
    // their place would land on this fnt_def and skip it again for ever.
    const std::int32_t a = read_length(dvi());
    const std::int32_t l = read_length(dvi());
    dvi().seek_cur(a + l);
}
