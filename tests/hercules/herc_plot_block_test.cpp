// herc_plot_block against herc_plot: a block of a bitmap must leave display memory exactly
// as plotting each of its pixels in turn does, over pixels already set and clear.
#include <gtest/gtest.h>

#include <vector>

#include "hercules/hercules.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

struct block {
    int x, y, rows, first, count, stride;
};

// Bits that differ from row to row and byte to byte, so a shift or a swapped row shows.
std::vector<std::uint8_t> bitmap(int rows, int stride) {
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(rows) * stride + plot_read_ahead);
    std::uint32_t state = 12345;
    for (auto& b : bits) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    return bits;
}

bool bit_of(const std::vector<std::uint8_t>& bits, int stride, int row, int column) {
    return (bits[static_cast<std::size_t>(row) * stride + column / 8] >> (7 - column % 8)) & 1;
}

class HercPlotBlock : public testing::TestWithParam<block> {};

TEST_P(HercPlotBlock, LeavesMemoryAsPixelByPixelPlotting) {
    const block b = GetParam();
    const auto bits = bitmap(b.rows, b.stride);

    test_machine by_pixel;
    fill_pattern(by_pixel.memory);
    for (int r = 0; r < b.rows; ++r) {
        for (int i = 0; i < b.count; ++i) {
            herc_plot(static_cast<std::uint16_t>(b.x + i), static_cast<std::uint16_t>(b.y + r),
                      bit_of(bits, b.stride, r, b.first + i));
        }
    }
    const auto expected = by_pixel.memory;

    test_machine by_block;
    fill_pattern(by_block.memory);
    herc_plot_block(b.x, b.y, b.rows, bits.data(), b.stride, b.first, b.count);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(by_block.memory[i], expected[i]) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HercPlotBlock,
                         testing::Values(block{0, 0, 1, 0, 1, 1},     // one pixel
                                         block{3, 1, 2, 0, 3, 1},     // within one byte
                                         block{5, 2, 3, 0, 8, 1},     // across two bytes
                                         block{8, 4, 4, 0, 16, 2},    // aligned on bytes
                                         block{13, 7, 11, 3, 29, 5},  // unaligned on both sides, rows past 8
                                         block{100, 50, 17, 9, 40,
                                               7},  // starting inside the bitmap's second byte
                                         block{704, 330, 18, 0, 16, 2},   // the screen's last bytes and rows
                                         block{0, 0, 9, 7, 1, 1},         // the last bit of a one-byte row
                                         block{250, 99, 24, 1, 55, 8}));  // a glyph-sized block

}  // namespace
