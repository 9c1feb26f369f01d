#include "platform/monitors/terminal/braille.h"

#include "platform/monitors/terminal/dot_cells.h"

namespace platform {

namespace {

constexpr char32_t braille_blank = 0x2800;

constexpr dot_cell_font braille_font = [] {
    dot_cell_font font{};
    // Bit of each dot in the offset from U+2800: dots 1-3 and 4-6 are the two columns of
    // the upper three rows, dots 7 and 8 the bottom row.
    font.dot_bit = {{{0, 3}, {1, 4}, {2, 5}, {6, 7}}};
    font.glyphs[0] = utf8_glyph(U' ');  // a blank, which every font draws as empty
    for (char32_t dots = 1; dots < 256; ++dots) font.glyphs[dots] = utf8_glyph(braille_blank + dots);
    font.threshold_tenths = 3;
    return font;
}();

}  // namespace

void encode_braille(const picture& shown, const frame_place& place, dot_grid& grid, std::string& out) {
    encode_dot_cells(shown, place, braille_font, grid, out);
}

}  // namespace platform
