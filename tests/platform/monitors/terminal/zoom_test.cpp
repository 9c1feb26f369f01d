#include "platform/monitors/terminal/zoom.h"

#include <gtest/gtest.h>

#include "support/pictures.h"

using namespace test_support;

namespace {

using platform::zoom_view;

// The part of half the width and height stays inside the picture wherever the point is.
TEST(Zoom, ThePartIsCentredOnThePointAndKeptInside) {
    const platform::picture shown = blank_screen();  // 720x348: the part is 360x174
    const struct {
        int x, y;
        zoom_view view;
    } cases[] = {
        {360, 174, {180, 87}}, {0, 0, {0, 0}},      {719, 347, {360, 174}},
        {100, 300, {0, 174}},  {500, 50, {320, 0}}, {-40, 9000, {0, 174}},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::zoom_about(shown, c.x, c.y), c.view) << c.x << "," << c.y;
    EXPECT_EQ(platform::zoom_moved(shown, {180, 87}, 30, -20), (zoom_view{210, 67}));
    EXPECT_EQ(platform::zoom_moved(shown, {180, 87}, 1000, -1000), (zoom_view{360, 0}));
}

// Each pixel of the part becomes a square of four, the part's corner at the picture's.
TEST(Zoom, EachPixelOfThePartFillsFour) {
    const platform::picture f = picture_of({
        "........",
        ".####...",
        ".#......",
        ".###....",
        ".#......",
        "........",
    });
    const platform::picture expected = picture_of({
        "########",
        "########",
        "##......",
        "##......",
        "######..",
        "######..",
    });
    const platform::picture got = platform::zoomed(f, {1, 1});
    EXPECT_EQ(lit_points(got), lit_points(expected));
    EXPECT_EQ(got.width, f.width);
    EXPECT_EQ(got.height, f.height);
}

}  // namespace
