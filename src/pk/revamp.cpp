/*
 * Shrinks a decoded glyph bitmap by counting black pixels in cells two columns wide and three rows
 * high, then setting one output pixel where the count reaches settings.revamp_threshold.
 * group_rows first fixes the vertical alignment, which sizes the counters and places each source
 * row. The raster must already be decoded; it is only read, and the result goes into the entry's
 * small_raster.
 */
#include "pk/revamp.h"

#include <cstdint>
#include <memory>
#include <new>

#include "common/program.h"
#include "common/settings.h"
#include "pk/open_font_files.h"

namespace {

// Rows are grouped in threes so that the reference row begins a group: characters on one
// baseline are then cut into the same bands.
struct row_grouping {
    int y_offset;  // the reduced y_offset
    int height;    // the reduced height
    int top;       // blank rows, 0 to 2, assumed above the first row
};

// With y 7 and h 10, y_offset is 3, top 2 and height 4: row 7 falls in band (7 + 2) / 3 = 3 as its
// first row.
row_grouping group_rows(int y, int h) {
    row_grouping g{};
    if (y < 0) {
        g.y_offset = -((-y) / 3);
        g.height = (h - y + 2) / 3;
    } else if (y <= h) {
        g.y_offset = (y + 2) / 3;
        g.height = (h - y + 2) / 3 + g.y_offset;
    } else {
        // The reference row lies below the bitmap, so whole blank bands between them are not
        // stored.
        g.y_offset = (y + 2) / 3;
        g.height = g.y_offset - (y - h) / 3;
    }
    g.top = 3 * g.y_offset - y;
    return g;
}

bool pixel_set(const std::uint8_t* bitmap, std::size_t row_bytes, int i, int j) {
    return (bitmap[i * row_bytes + j / 8] >> (7 - j % 8)) & 1;
}

[[noreturn]] void no_memory(std::size_t bytes) {
    error_exit_with("revamp: Unable to allocate memory for char (%d)\n", static_cast<int>(bytes));
}

}  // namespace

glyph_image revamp(char_entry& glyph, int code) {
    const int w = glyph.width;
    const int h = glyph.height;
    const int new_width = (w + 1) / 2;
    const row_grouping g = group_rows(glyph.y_offset, h);
    const std::size_t cells = static_cast<std::size_t>(new_width) * g.height;
    if (cells > max_reduced_cells) {
        error_exit_with("PK file %s: char %d of %d by %d pixels is too large to reduce",
                        active_pk_path().c_str(), code, w, h);
    }

    // Value-initialised, since the loop below only adds to the counts.
    std::unique_ptr<std::uint16_t[]> counts(new (std::nothrow) std::uint16_t[cells]());
    if (!counts) no_memory(2 * cells);
    const std::size_t row_bytes = bitmap_row_bytes(glyph.width);
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            const std::size_t cell = static_cast<std::size_t>((i + g.top) / 3) * new_width + j / 2;
            if (cell >= cells) {
                error_exit_with("out of bounds at i = %d pcount = %d (%d %d)\n", i, j, new_width, g.height);
            }
            // A cell gathers at most 6, or 3 in the last column of an odd width.
            counts[cell] =
                static_cast<std::uint16_t>(counts[cell] + pixel_set(glyph.raster, row_bytes, i, j));
        }
    }

    const auto reduced_width = static_cast<std::uint16_t>(new_width);
    const auto reduced_height = static_cast<std::uint16_t>(g.height);
    const std::size_t reduced_row_bytes = bitmap_row_bytes(reduced_width);
    std::uint8_t* reduced = allocate_bitmap(bitmap_bytes(reduced_width, reduced_height));
    if (reduced == nullptr) no_memory(bitmap_bytes(reduced_width, reduced_height));
    for (int r = 0; r < g.height; ++r) {
        for (int q = 0; q < new_width; ++q) {
            if (counts[static_cast<std::size_t>(r) * new_width + q] >= settings.revamp_threshold) {
                // Bits are only ever set, so the bitmap has to start zeroed.
                reduced[r * reduced_row_bytes + q / 8] |= static_cast<std::uint8_t>(0x80 >> (q % 8));
            }
        }
    }

    glyph.small_raster = reduced;
    // Division truncates towards zero: x_offset 5 gives 3, but -5 gives -2.
    return {reduced_width, reduced_height, static_cast<std::int16_t>((glyph.x_offset + 1) / 2),
            static_cast<std::int16_t>(g.y_offset), reduced};
}
