// herc_fill_block against herc_plot: a filled block must leave display memory exactly as
// lighting each of its pixels in turn does, and nothing outside it changed.
#include <gtest/gtest.h>

#include <vector>

#include "hercules/hercules.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

struct filled {
    int x, y, rows, count;
};

class HercFillBlock : public testing::TestWithParam<filled> {};

TEST_P(HercFillBlock, LightsWhatPixelByPixelPlottingLights) {
    const filled b = GetParam();

    test_machine by_pixel;
    fill_pattern(by_pixel.memory);
    for (int r = 0; r < b.rows; ++r) {
        for (int i = 0; i < b.count; ++i) {
            herc_plot(static_cast<std::uint16_t>(b.x + i), static_cast<std::uint16_t>(b.y + r), 1);
        }
    }
    const auto expected = by_pixel.memory;

    test_machine by_block;
    fill_pattern(by_block.memory);
    herc_fill_block(b.x, b.y, b.rows, b.count);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(by_block.memory[i], expected[i]) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HercFillBlock,
                         testing::Values(filled{0, 0, 1, 1},  // one pixel
                                         filled{3, 1, 2, 3},  // within one byte
                                         filled{6, 2, 1, 4},  // across two bytes
                                         filled{5, 3, 3,
                                                21},  // partial bytes at both ends, whole ones between
                                         filled{16, 4, 5, 16},      // aligned on bytes
                                         filled{700, 330, 18, 20},  // the screen's last columns and rows
                                         filled{0, 10, 1, 720},     // a rule across the whole screen
                                         filled{359, 0, 348, 1}));  // a rule down the whole screen

}  // namespace
