/*
 * Encodes pictures as Sixel, decodes the stream and compares what a terminal would paint with the
 * source picture. Whole-number scale factors allow an exact prediction for each pixel, so those
 * cases are compared pixel by pixel. Other factors have no single right answer here, and are
 * checked by coverage in both directions. A last test bounds the size of the output for a blank
 * picture.
 */
#include "platform/monitors/terminal/sixel.h"

#include <gtest/gtest.h>

#include "platform/monitors/terminal/image_decoders.h"
#include "support/pictures.h"

using namespace test_support;

namespace {

using platform::frame_place;
using platform::picture;

constexpr int black = 0x000000;
constexpr int white = 0xFFFFFF;

// Twelve rows of twelve, so two full bands of six at its own size. The shape has no symmetry, and
// the lone pixel in the last corner shows whether the far edges are kept.
const std::vector<std::string> letter_f = {
    "############", "############", "##..........", "##..........", "##..........", "#########...",
    "##..........", "##..........", "##..........", "##..........", "##..........", "##.........#",
};

// Lit when any pixel of the picture under the image pixel is lit, for whole-number
// factors of growth or shrinking.
bool expected_lit(const picture& source, int width, int height, int x, int y) {
    // Each image pixel copies the one it falls on: 12 pixels grown to 24 map x = 5 to 5 * 12 / 24
    // = 2. Width alone picks this branch, so a case should not grow one way and shrink the other.
    if (width >= source.width) return source.lit(x * source.width / width, y * source.height / height);
    // When shrinking, a whole block is searched. From 24 to 12 the block is 2 by 2, and image
    // pixel (3, 0) looks at columns 6 and 7 of rows 0 and 1.
    const int across = source.width / width;
    const int down = source.height / height;
    for (int sy = y * down; sy < (y + 1) * down; ++sy)
        for (int sx = x * across; sx < (x + 1) * across; ++sx)
            if (source.lit(sx, sy)) return true;
    return false;
}

// Every pixel of the declared raster painted, lit pixels white and dark ones black.
void expect_shows(const sixel_image& image, const picture& source, const char* what) {
    ASSERT_EQ(image.error, "") << what;
    ASSERT_EQ(image.palette.size(), 2u) << what;
    int wrong = 0;
    for (int y = 0; y < image.declared_height; ++y) {
        for (int x = 0; x < image.declared_width; ++x) {
            const int colour = image.at_pixel(x, y);
            // An unpainted pixel stays -1, which equals neither black nor white, so gaps are
            // counted as wrong.
            const auto shown = colour < 0 ? -1 : static_cast<int>(image.palette.at(colour));
            const int wanted =
                expected_lit(source, image.declared_width, image.declared_height, x, y) ? white : black;
            if (shown != wanted && ++wrong <= 5)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") shows " << std::hex << shown
                              << ", wanted " << wanted;
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

// For factors that are not whole numbers: every lit image pixel lies over a lit picture
// pixel (nothing invented, nothing flipped), and every lit picture pixel lies under a lit
// image pixel (no stroke lost).
void expect_covers(const sixel_image& image, const picture& source, const char* what) {
    ASSERT_EQ(image.error, "") << what;
    // Source pixels per image pixel, kept as fractions: 720 pixels shown in 480 give 1.5.
    const double across = static_cast<double>(source.width) / image.declared_width;
    const double down = static_cast<double>(source.height) / image.declared_height;
    auto lit_at = [&](int x, int y) {
        const int colour = image.at_pixel(x, y);
        return colour >= 0 && image.palette.at(colour) == white;
    };
    int invented = 0;
    for (int y = 0; y < image.declared_height; ++y) {
        for (int x = 0; x < image.declared_width; ++x) {
            // Must come before the lit test, which takes an unpainted pixel for a dark one and
            // would let it pass.
            ASSERT_GE(image.at_pixel(x, y), 0) << what << ": pixel (" << x << ", " << y << ") not painted";
            if (!lit_at(x, y)) continue;
            bool over_lit = false;
            // Visits every source pixel the image pixel touches, even in part. With a factor of
            // 1.5, image pixel 1 spans 1.5 to 3 and so touches source pixels 1 and 2.
            for (int sy = static_cast<int>(y * down); sy < (y + 1) * down; ++sy)
                for (int sx = static_cast<int>(x * across); sx < (x + 1) * across; ++sx)
                    over_lit = over_lit || source.lit(sx, sy);
            invented += !over_lit;
        }
    }
    int lost = 0;
    for (int sy = 0; sy < source.height; ++sy) {
        for (int sx = 0; sx < source.width; ++sx) {
            if (!source.lit(sx, sy)) continue;
            bool under_lit = false;
            // The same mapping turned round by dividing. At 1.5, source pixel 1 spans 0.67 to 1.33
            // and touches image pixels 0 and 1; the extra bound keeps the index inside the raster.
            for (int y = static_cast<int>(sy / down); y < (sy + 1) / down && y < image.declared_height; ++y)
                for (int x = static_cast<int>(sx / across); x < (sx + 1) / across && x < image.declared_width;
                     ++x)
                    under_lit = under_lit || lit_at(x, y);
            lost += !under_lit;
        }
    }
    EXPECT_EQ(invented, 0) << what;
    EXPECT_EQ(lost, 0) << what;
}

struct sixel_case {
    const char* what;
    picture source;
    frame_place place;
};

TEST(Sixel, decoded_image_is_the_picture_scaled) {
    const picture f = picture_of(letter_f);
    const sixel_case cases[] = {
        {"same size", f, {1, 1, 2, 1, 12, 12}},
        {"grown two across and three down", f, {1, 1, 3, 2, 24, 36}},
        {"shrunk two across and down",
         picture_of([] {
             std::vector<std::string> big;
             // Doubles every character and every row, giving 24 by 24. Shrinking by two must then
             // bring back the plain letter.
             for (const std::string& row : letter_f) {
                 std::string wide;
                 for (char c : row) wide += std::string(2, c);
                 big.push_back(wide);
                 big.push_back(wide);
             }
             return big;
         }()),
         {1, 1, 2, 1, 12, 12}},
        {"the whole screen doubled", screen_with_f(), {1, 1, 144, 35, 1440, 696}},
    };
    for (const sixel_case& c : cases) {
        std::string out;
        platform::encode_sixel(c.source, c.place, out);
        const sixel_image image = decode_sixel(out);
        EXPECT_EQ(image.at.row, c.place.row) << c.what;
        EXPECT_EQ(image.at.column, c.place.column) << c.what;
        // The raster must have the size asked for in pixels, whatever the number of cells in the
        // place.
        EXPECT_EQ(image.declared_width, c.place.width_pixels) << c.what;
        EXPECT_EQ(image.declared_height, c.place.height_pixels) << c.what;
        expect_shows(image, c.source, c.what);
    }
}

// The source is 720 pixels wide, so the widths give factors of 1.5, 0.6 and 3.6: shrinking,
// growing and shrinking hard.
TEST(Sixel, thin_strokes_survive_any_fit) {
    const picture source = screen_with_f();
    const frame_place places[] = {
        {5, 2, 48, 18, 480, 360}, {1, 1, 120, 45, 1200, 900}, {1, 1, 20, 8, 200, 150}};
    for (const frame_place& place : places) {
        std::string out;
        platform::encode_sixel(source, place, out);
        const std::string what =
            std::to_string(place.width_pixels) + "x" + std::to_string(place.height_pixels);
        expect_covers(decode_sixel(out), source, what.c_str());
    }
}

// The height of 720 makes 120 bands of six rows. The limit is 1920 bytes in all, against 115200 if
// each of the 960 columns were written out.
TEST(Sixel, blank_runs_are_repeated_not_spelled_out) {
    std::string out;
    platform::encode_sixel(blank_screen(), {1, 1, 100, 30, 960, 720}, out);
    // 120 bands of one black run each: a few bytes a band, not 960.
    EXPECT_LT(out.size(), 120u * 16);
    expect_shows(decode_sixel(out), blank_screen(), "blank screen");
}

}  // namespace
