/*
 * Checks the arithmetic that turns DVI units into pixels: the factor computed from a document's
 * units, the rounding of a position by that factor, and the movements that apply both to the
 * shared position. The factors are DVI units per pixel, so a larger one means a coarser
 * resolution.
 */
#include <gtest/gtest.h>

#include "common/position.h"
#include "render/units.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

TEST(Units, ConversionFactorsForTexUnits) {
    // One inch is 254000 * 473628672 / 25400000 = 4736286.72 units; divided by 120 and by 72 and
    // rounded to nearest, that gives the two factors.
    EXPECT_EQ(conversion_factor(25400000, 473628672, 120), 39469u);
    EXPECT_EQ(conversion_factor(25400000, 473628672, 72), 65782u);
}

TEST(Units, UnusableUnitsEndWithAMessage) {
    for (auto [num, den] : {std::pair{0, 473628672}, {25400000, 0}, {-25400000, 473628672}}) {
        test_machine m;
        // The call must end the program with status 1, so it runs under run_to_end, which hands
        // the status back to the test.
        EXPECT_EQ(m.run_to_end([&] { conversion_factor(num, den, 120); }), 1);
        EXPECT_NE(m.recording.err.find("cannot be converted to pixels"), std::string::npos)
            << m.recording.err;
    }
}

// Half a pixel rounds up: 32891 is exactly half of 65782 and gives 1, while 32890 gives 0.
TEST(Units, RoundingToPixels) {
    struct row {
        std::int32_t x;
        std::uint32_t f;
        std::int16_t pixel;
    };
    const row rows[] = {
        {19734, 39469, 0},
        {19735, 39469, 1},
        {32890, 65782, 0},
        {32891, 65782, 1},
        {4736287, 39469, 120},
        {4736287, 65782, 72},
        {-19734, 39469, 0},
        {-1, 39469, 0},
        // Before the origin the same rounding holds, with the division rounding down.
        {-39469, 39469, -1},
        {-19735, 39469, -1},
        {-59203, 39469, -1},
        {-59204, 39469, -2},
        // Beyond what 16 bits hold, positions stay far off the screen.
        {2000000000, 39469, 32767},
        {-2000000000, 39469, -32768},
    };
    for (const auto& r : rows) EXPECT_EQ(pixel_round(r.x, r.f), r.pixel) << r.x << " / " << r.f;
}

TEST(Units, MovementsDerivePixelsFromTheExactPosition) {
    test_machine m;
    pos.h_per_pixel = 39469;
    pos.v_per_pixel = 65782;
    // Each step alone rounds to 0 pixels, so adding up rounded steps would leave hh at 0; the
    // exact sum of 1000000 units gives 25.
    for (int i = 0; i < 1000; ++i) move_right(1000);
    EXPECT_EQ(pos.h, 1000000);
    EXPECT_EQ(pos.hh, 25);
    move_down(4736287);
    EXPECT_EQ(pos.vv, 72);
    const auto h_before = pos.h;
    char_advance(-1000000);
    EXPECT_EQ(pos.h, h_before - 1000000);
    EXPECT_EQ(pos.hh, 0);
}

}  // namespace
