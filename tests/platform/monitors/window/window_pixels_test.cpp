#include "platform/monitors/window/window_pixels.h"

#include <gtest/gtest.h>

#include "platform/monitors/window/phosphor.h"
#include "support/pictures.h"

using namespace test_support;

namespace {

constexpr std::uint32_t opaque_black = 0xFF000000;

TEST(WindowPixels, lit_pixels_in_the_phosphor_and_the_rest_black) {
    const platform::picture shown = screen_with_f();
    std::vector<std::uint32_t> pixels;
    platform::paint_picture(shown, 0x33FF33, pixels);
    ASSERT_EQ(pixels.size(), 720u * 348u);
    int wrong = 0;
    for (int y = 0; y < 348; ++y)
        for (int x = 0; x < 720; ++x) {
            const std::uint32_t wanted = shown.lit(x, y) ? 0xFF33FF33 : opaque_black;
            if (pixels[static_cast<std::size_t>(y * 720 + x)] != wanted && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0);
}

TEST(WindowPixels, text_mode_and_a_dark_display_are_black) {
    std::vector<std::uint32_t> pixels(5, 0x12345678);
    platform::paint_picture(platform::picture{}, 0xFFFFFF, pixels);
    ASSERT_EQ(pixels.size(), 720u * 348u);
    for (std::uint32_t pixel : pixels) ASSERT_EQ(pixel, opaque_black);
}

TEST(WindowPixels, a_smaller_picture_sits_in_the_corner) {
    std::vector<std::uint32_t> pixels;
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
        if (choice.error.empty()) {
            EXPECT_EQ(choice.colour, c.colour) << c.name;
        }
    }
}

}  // namespace
