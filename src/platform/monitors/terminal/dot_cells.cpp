/*
 * Samples the picture into a grid of 2x4 dots a cell, then gathers each cell's eight dots into a
 * number that picks a ready-made UTF-8 glyph from the font.
 */
#include "platform/monitors/terminal/dot_cells.h"

#include "platform/monitors/terminal/escape_sequences.h"

namespace platform {

void encode_dot_cells(const picture& shown, const frame_place& place, const dot_cell_font& font,
                      dot_grid& grid, std::string& out) {
    grid.sample(shown, place.columns * cell_dots_across, place.rows * cell_dots_down, font.threshold_tenths);
    for (int row = 0; row < place.rows; ++row) {
        append_cursor_move(place.row + row, place.column, out);
        const std::uint8_t* rows[cell_dots_down];
        for (int dot_row = 0; dot_row < cell_dots_down; ++dot_row)
            rows[dot_row] = grid.row(row * cell_dots_down + dot_row);
        for (int cell = 0; cell < place.columns; ++cell) {
            unsigned pattern = 0;
            for (int dot_row = 0; dot_row < cell_dots_down; ++dot_row) {
                const auto& bits = font.dot_bit[static_cast<std::size_t>(dot_row)];
                // Sampled dots are 0 or 1, so each shift sets a single bit. With the braille bits,
                // a cell lit only at top right and bottom left gives 8 + 64 = 72.
                pattern |= (unsigned{rows[dot_row][2 * cell]} << bits[0]) |
                           (unsigned{rows[dot_row][2 * cell + 1]} << bits[1]);
            }
            const cell_glyph& glyph = font.glyphs[pattern];
            out.append(glyph.bytes.data(), glyph.length);
        }
    }
}

}  // namespace platform
