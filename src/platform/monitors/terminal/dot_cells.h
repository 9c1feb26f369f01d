// Output in characters that each show 2x4 dots (braille, block octants), for terminals
// that draw no images: any terminal with a Unicode font shows the picture, tmux and screen
// included.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/card/picture.h"
#include "platform/monitors/terminal/dot_grid.h"
#include "platform/monitors/terminal/frame_fit.h"

namespace platform {

inline constexpr int cell_dots_across = 2;
inline constexpr int cell_dots_down = 4;

// One character as UTF-8.
struct cell_glyph {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
};

constexpr cell_glyph utf8_glyph(char32_t code) {
    cell_glyph glyph;
    auto put = [&](unsigned byte) { glyph.bytes[glyph.length++] = static_cast<char>(byte); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
    return glyph;
}

// How a set of characters shows dots: the bit of each dot in a cell's pattern (by dot row,
// then dot column), the character of each pattern, and the threshold (in tenths) of the
// sharpened rule that suits it.
struct dot_cell_font {
    std::array<std::array<int, cell_dots_across>, cell_dots_down> dot_bit;
    std::array<cell_glyph, 256> glyphs;
    int threshold_tenths;
};

// Appends the picture drawn into the cells of place: each row of cells after a cursor
// move to its start. grid is working space, kept by the caller from frame to frame.
void encode_dot_cells(const picture& shown, const frame_place& place, const dot_cell_font& font,
                      dot_grid& grid, std::string& out);

}  // namespace platform
