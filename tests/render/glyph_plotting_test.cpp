// Glyphs drawn a display byte at a time against pixel-by-pixel plotting: at every bit
// offset, widths 1 to 200, cut off at every edge of the screen, over one another and over
// pixels already set, each glyph's black and white pixels must leave display memory byte
// for byte as herc_plot leaves it, which drops the pixels off the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/position.h"
#include "hercules/hercules.h"
#include "pk/font_table.h"
#include "platform/machine.h"
#include "render/marks.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

// Where a case puts its first glyph's top left pixel on the screen; the others of the case
// overlap it.
enum class edge { none, left, right, top, bottom, top_left, bottom_right };

struct test_glyph {
    glyph_image image;
    std::vector<std::uint8_t> bits;
};

// Black, white or a mixture, so that a glyph clears what one before it set.
test_glyph random_glyph(std::mt19937& random, int width, int height) {
    test_glyph g;
    g.image.width = static_cast<std::uint16_t>(width);
    g.image.height = static_cast<std::uint16_t>(height);
    g.image.x_offset = static_cast<std::int16_t>(random() % 41) - 20;
    g.image.y_offset = static_cast<std::int16_t>(random() % 41) - 20;
    const std::size_t row_bytes = bitmap_row_bytes(g.image.width);
    g.bits.assign(row_bytes * height + plot_read_ahead, 0);
    const unsigned kind = random() % 4;
    for (int r = 0; r < height; ++r) {
        for (int i = 0; i < width; ++i) {
            const bool black = kind == 0 ? true : kind == 1 ? false : (random() & 1) != 0;
            if (black) g.bits[r * row_bytes + i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
        }
    }
    g.image.bitmap = g.bits.data();
    return g;
}

bool bit_of(const test_glyph& g, int row, int column) {
    const std::size_t row_bytes = bitmap_row_bytes(g.image.width);
    return (g.bits[row * row_bytes + column / 8] >> (7 - column % 8)) & 1;
}

// The screen column of a glyph's left edge that gives a column with x mod 8 = offset near
// `near`.
int column_at_offset(int near, int offset) { return near - (((near % 8) + 8) % 8) + offset; }

struct placement {
    int left, top;
};

placement first_placement(edge e, int offset, int width, int height, std::mt19937& random) {
    const int inside_x = 200 + static_cast<int>(random() % 200);
    const int inside_y = 100 + static_cast<int>(random() % 100);
    const int cut_x = 1 + static_cast<int>(random() % static_cast<unsigned>(width));   // columns cut off
    const int cut_y = 1 + static_cast<int>(random() % static_cast<unsigned>(height));  // rows cut off
    const int left_edge = column_at_offset(4 - cut_x, offset);
    const int right_edge = column_at_offset(screen_width - width + cut_x, offset);
    switch (e) {
        case edge::none: return {column_at_offset(inside_x, offset), inside_y};
        case edge::left: return {left_edge, inside_y};
        case edge::right: return {right_edge, inside_y};
        case edge::top: return {column_at_offset(inside_x, offset), -cut_y};
        case edge::bottom: return {column_at_offset(inside_x, offset), screen_height - height + cut_y};
        case edge::top_left: return {left_edge, -cut_y};
        case edge::bottom_right: return {right_edge, screen_height - height + cut_y};
    }
    return {0, 0};
}

constexpr std::size_t memory_bytes = platform::display_memory_size;

TEST(GlyphPlotting, ByBytesLeavesMemoryAsPixelByPixel) {
    test_machine m;
    std::uint8_t* memory = platform::machine().display_memory();
    std::vector<std::uint8_t> pattern(memory_bytes);
    fill_pattern(pattern);
    std::memcpy(memory, pattern.data(), memory_bytes);
    std::vector<std::uint8_t> by_pixel(memory, memory + memory_bytes);

    std::mt19937 random(20261225);
    const edge edges[] = {edge::none,   edge::left,     edge::right,       edge::top,
                          edge::bottom, edge::top_left, edge::bottom_right};
    const int widths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 31, 33, 63, 64, 65, 100, 127, 128, 129, 199, 200};
    int drawn = 0;
    for (const edge e : edges) {
        for (int offset = 0; offset < 8; ++offset) {
            for (const int width : widths) {
                const int height = 1 + static_cast<int>(random() % 40);
                const placement at = first_placement(e, offset, width, height, random);
                pos.view_left = static_cast<std::uint16_t>(random() % 2 == 0 ? 0 : 240);
                pos.view_top = static_cast<std::int16_t>(300 * (random() % 3));
                // The first glyph where the case puts it, three more of other sizes over it.
                for (int n = 0; n < 4; ++n) {
                    const int w = n == 0 ? width : 1 + static_cast<int>(random() % 200);
                    const int h = n == 0 ? height : 1 + static_cast<int>(random() % 40);
                    const test_glyph g = random_glyph(random, w, h);
                    const int left = at.left + (n == 0 ? 0 : static_cast<int>(random() % 17) - 8);
                    const int top = at.top + (n == 0 ? 0 : static_cast<int>(random() % 17) - 8);
                    const int hh = left + g.image.x_offset + pos.view_left;
                    const int vv = top - rows_above_origin + g.image.y_offset + pos.view_top;

                    draw_glyph_at(g.image, hh, vv);
                    const std::vector<std::uint8_t> by_block(memory, memory + memory_bytes);
                    std::memcpy(memory, by_pixel.data(), memory_bytes);
                    for (int r = 0; r < h; ++r) {
                        for (int i = 0; i < w; ++i) {
                            herc_plot(static_cast<std::uint16_t>(left + i), static_cast<std::uint16_t>(top + r),
                                      bit_of(g, r, i));
                        }
                    }
                    by_pixel.assign(memory, memory + memory_bytes);
                    ++drawn;
                    if (std::memcmp(by_block.data(), by_pixel.data(), memory_bytes) == 0) continue;
                    for (std::size_t b = 0; b < memory_bytes; ++b) {
                        ASSERT_EQ(by_block[b], by_pixel[b])
                            << "byte " << b << " after glyph " << n << " of " << w << " by " << h << " at (" << left
                            << ", " << top << "), edge " << static_cast<int>(e) << ", offset " << offset;
                    }
                }
            }
        }
    }
    // The glyphs changed memory: a kernel that wrote nothing would fail above, but only if
    // the reference wrote something.
    EXPECT_NE(std::memcmp(by_pixel.data(), pattern.data(), memory_bytes), 0);
    EXPECT_EQ(drawn, 7 * 8 * 21 * 4);
}

}  // namespace
