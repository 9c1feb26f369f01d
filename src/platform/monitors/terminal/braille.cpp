#include "platform/monitors/terminal/braille.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/monitors/terminal/box_scaler.h"
#include "platform/monitors/terminal/escape_sequences.h"

namespace platform {

namespace {

constexpr int dots_across = 2;
constexpr int dots_down = 4;

// Bit of each dot in the offset from U+2800, by dot row then dot column: dots 1-3 and 4-6
// are the two columns of the upper three rows, dots 7 and 8 the bottom row.
constexpr std::array<std::array<int, dots_across>, dots_down> dot_bit{{{0, 3}, {1, 4}, {2, 5}, {6, 7}}};

void append_cell(unsigned dots, std::string& out) {
    if (dots == 0) {
        out += ' ';
        return;
    }
    // U+2800 + dots in UTF-8: E2, A0 + the top two bits, 80 + the low six.
    out += '\xE2';
    out += static_cast<char>(0xA0 | (dots >> 6));
    out += static_cast<char>(0x80 | (dots & 0x3F));
}

}  // namespace

void encode_braille(const picture& shown, const frame_place& place, std::string& out) {
    box_scaler scaled(shown, place.columns * dots_across, place.rows * dots_down);
    std::vector<unsigned> cells(static_cast<std::size_t>(place.columns));
    for (int row = 0; row < place.rows; ++row) {
        std::fill(cells.begin(), cells.end(), 0u);
        for (int dot_row = 0; dot_row < dots_down; ++dot_row) {
            const std::uint8_t* dots = scaled.row(row * dots_down + dot_row);
            const auto& bits = dot_bit[static_cast<std::size_t>(dot_row)];
            for (std::size_t cell = 0; cell < cells.size(); ++cell)
                cells[cell] |= (unsigned{dots[2 * cell]} << bits[0]) | (unsigned{dots[2 * cell + 1]} << bits[1]);
        }
        append_cursor_move(place.row + row, place.column, out);
        for (unsigned dots : cells) append_cell(dots, out);
    }
}

}  // namespace platform
