/*
 * Checks the three steps between a card picture and the window: painting its bits into a 720 by
 * 348 buffer of 32-bit pixels, turning a phosphor's name into the colour used for lit pixels, and
 * choosing the part of the texture that the magnifier shows. The magnifier test recomputes the
 * geometry from the pointer and factor and compares within a small tolerance, so it fixes the
 * relations between the results and not one exact rounding.
 */
#include "platform/monitors/window/window_pixels.h"

#include <gtest/gtest.h>

#include "platform/monitors/window/phosphor.h"
#include "support/pictures.h"

using namespace test_support;

namespace {

// The top byte is alpha, so even a dark pixel has it set to FF.
constexpr std::uint32_t opaque_black = 0xFF000000;

TEST(WindowPixels, lit_pixels_in_the_phosphor_and_the_rest_black) {
    const platform::picture shown = screen_with_f();
    std::vector<std::uint32_t> pixels;
    platform::paint_picture(shown, 0x33FF33, pixels);
    ASSERT_EQ(pixels.size(), 720u * 348u);
    // Counted so that a wholly wrong picture reports its first three pixels and not a quarter of a
    // million.
    int wrong = 0;
    for (int y = 0; y < 348; ++y)
        for (int x = 0; x < 720; ++x) {
            // The colour is passed without alpha: 33FF33 has to come out as FF33FF33.
            const std::uint32_t wanted = shown.lit(x, y) ? 0xFF33FF33 : opaque_black;
            if (pixels[static_cast<std::size_t>(y * 720 + x)] != wanted && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0);
}

TEST(WindowPixels, text_mode_and_a_dark_display_are_black) {
    // Starts with the wrong size and old contents, so painting must both resize the buffer and
    // overwrite what it held.
    std::vector<std::uint32_t> pixels(5, 0x12345678);
    platform::paint_picture(platform::picture{}, 0xFFFFFF, pixels);
    ASSERT_EQ(pixels.size(), 720u * 348u);
    for (std::uint32_t pixel : pixels) ASSERT_EQ(pixel, opaque_black);
}

TEST(WindowPixels, a_smaller_picture_sits_in_the_corner) {
    std::vector<std::uint32_t> pixels;
    // The buffer keeps its row length of 720 whatever the picture's width, so the second row
    // starts at index 720 and its lit pixel is 721, not 3.
    platform::paint_picture(picture_of({"#.", ".#"}), 0xFFFFFF, pixels);
    EXPECT_EQ(pixels[0], 0xFFFFFFFF);
    EXPECT_EQ(pixels[1], opaque_black);
    EXPECT_EQ(pixels[720], opaque_black);
    EXPECT_EQ(pixels[721], 0xFFFFFFFF);
    EXPECT_EQ(pixels[2], opaque_black);
}

TEST(Phosphor, names_and_colours) {
    const struct {
        const char* name;
        std::uint32_t colour;
        const char* error;
    } cases[] = {
        {"", 0xFFFFFF, ""},
        {"white", 0xFFFFFF, ""},
        {"green", 0x33FF33, ""},
        {"amber", 0xFFB000, ""},
        {"Green", 0, "DVIPEEK_PHOSPHOR=Green: no such phosphor (white, green, amber)"},
        {"blue", 0, "DVIPEEK_PHOSPHOR=blue: no such phosphor (white, green, amber)"},
    };
    for (const auto& c : cases) {
        const platform::phosphor_choice choice = platform::phosphor_named(c.name);
        EXPECT_EQ(choice.error, c.error) << c.name;
        // The colour means something only without an error, so a refused name is checked by its
        // message alone. Names are case-sensitive, and an empty one gives white.
        if (choice.error.empty()) {
            EXPECT_EQ(choice.colour, c.colour) << c.name;
        }
    }
}

}  // namespace

// The magnifier's square: the texture's pixels it shows lie inside the texture, shown
// factor times as large (a card pixel is 1 by 540/348 window units), the point under the
// pointer staying there; a full square in the middle, cut at the picture's edges.
TEST(WindowPixels, the_magnifier_shows_the_pixels_around_the_pointer_factor_times_as_large) {
    struct case_t {
        float x, y;
        int factor;
        platform::texture_size texture;
        bool whole;  // the whole square fits
    };
    // Text has two more rows than graphics, so the vertical scale differs: at factor 2 it is 2 *
    // 540 / 348, about 3.10, for graphics and 2 * 540 / 350, about 3.09, for text.
    const platform::texture_size graphics{720, 348}, text{720, 350};
    for (const case_t& c : std::vector<case_t>{{360, 270, 3, graphics, true},
                                               {360.5f, 100.25f, 2, graphics, true},
                                               {200, 300, 5, text, true},
                                               {0, 0, 3, graphics, false},
                                               {719, 539, 4, graphics, false},
                                               {5, 530, 2, text, false}}) {
        const auto view = platform::magnifier_at(c.x, c.y, c.factor, c.texture);
        const std::string where = std::to_string(c.x) + "," + std::to_string(c.y) + " at " + std::to_string(c.factor);
        ASSERT_GT(view.width, 0) << where;
        EXPECT_GE(view.x, 0) << where;
        EXPECT_GE(view.y, 0) << where;
        EXPECT_LE(view.x + view.width, c.texture.width) << where;
        EXPECT_LE(view.y + view.height, c.texture.height) << where;
        const float scale_x = static_cast<float>(c.factor) * 720 / c.texture.width;
        const float scale_y = static_cast<float>(c.factor) * 540 / c.texture.height;
        EXPECT_NEAR(view.right - view.left, view.width * scale_x, 0.01) << where;
        EXPECT_NEAR(view.bottom - view.top, view.height * scale_y, 0.01) << where;
        // The pointer in texture pixels: (360, 270) on graphics is (360, 174). Mapping it back
        // through the view must give the pointer again, or the picture would jump under it.
        const float under_x = c.x * c.texture.width / 720, under_y = c.y * c.texture.height / 540;
        EXPECT_NEAR(view.left + (under_x - view.x) * scale_x, c.x, 0.01) << where;
        EXPECT_NEAR(view.top + (under_y - view.y) * scale_y, c.y, 0.01) << where;
        const bool whole = view.right - view.left >= platform::magnifier_side &&
                           view.bottom - view.top >= platform::magnifier_side;
        EXPECT_EQ(whole, c.whole) << where;
        // The square is covered by whole texture pixels, so it may exceed the wanted side, but by
        // less than one pixel at either end.
        EXPECT_LT(view.right - view.left, platform::magnifier_side + 2 * scale_x) << where;
        EXPECT_LT(view.bottom - view.top, platform::magnifier_side + 2 * scale_y) << where;
    }
    EXPECT_EQ(platform::magnifier_factor_after(platform::magnifier_first_factor, true), 4);
    // At the ends of the range, 5 and 2, a further step leaves the factor as it is.
    EXPECT_EQ(platform::magnifier_factor_after(5, true), 5);
    EXPECT_EQ(platform::magnifier_factor_after(2, false), 2);
}
