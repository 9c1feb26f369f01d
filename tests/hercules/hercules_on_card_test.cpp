// The adapter driving the emulated card: what it draws must be what the card shows, and
// a controller table or memory layout that is wrong must show as a wrong picture.
#include <gtest/gtest.h>

#include <set>

#include "hercules/hercules.h"
#include "support/pictures.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

// Callers program the card first, because herc_plot only puts bits into display memory and how
// they are shown depends on the controller.
void plot_all(const std::set<point>& points) {
    for (const auto& [x, y] : points)
        herc_plot(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 1);
}

TEST(HercOnCard, DetectsTheCardWithinTheStatusReads) {
    card_test_machine m;
    EXPECT_EQ(herc_detect(), 1);
    // 4096 is the number of status reads after which detection gives up, so the emulated card has
    // to raise bit 7 within that many.
    EXPECT_LE(m.recording.status_reads, 4096);
}

TEST(HercOnCard, ShowsWhatHercPlotDrew) {
    card_test_machine m;
    herc_graphics();
    plot_all(f_shape());
    const platform::picture shown = m.card.shown();
    ASSERT_EQ(shown.width, 720);
    ASSERT_EQ(shown.height, 348);
    EXPECT_EQ(lit_points(shown), f_shape());
}

TEST(HercOnCard, ClearAndTextModeShowNothingDrawn) {
    card_test_machine m;
    herc_graphics();
    plot_all(f_shape());
    herc_clear();
    EXPECT_TRUE(lit_points(m.card.shown()).empty());
    EXPECT_EQ(m.card.shown().width, 720);
    plot_all(f_shape());
    herc_text();
    const platform::picture text = m.card.shown();
    EXPECT_EQ(text.mode, platform::screen_mode::text);
    // 350 lines are 25 text rows of 14, and 720 dots are 80 columns of 9, so the cursor in the
    // first cell lies within x < 9 and y < 14.
    EXPECT_EQ(text.height, 350);
    for (const auto& [x, y] : lit_points(text))
        EXPECT_TRUE(x < 9 && y < 14) << "only the cursor: " << x << ", " << y;
}

TEST(HercOnCard, AWrongControllerTableShowsAWrongPicture) {
    struct fault {
        int reg;
        std::uint8_t value;
    };
    // The right values are 0x2D, 0x57 and 0x03 for registers 1, 6 and 9. Register 13 lies past the
    // twelve that the table sets.
    for (const auto& f :
         {fault{1, 0x2C}, fault{1, 0x2E}, fault{6, 0x56}, fault{9, 0x01}, fault{9, 0x07}, fault{13, 0x01}}) {
        card_test_machine m;
        herc_graphics();
        plot_all(f_shape());
        // The register is changed after drawing, so display memory is right and only the way the
        // card reads it out can spoil the picture.
        m.card.port_out(crtc_index_port, static_cast<std::uint8_t>(f.reg));
        m.card.port_out(crtc_data_port, f.value);
        EXPECT_NE(lit_points(m.card.shown()), f_shape()) << "R" << f.reg << " = " << int{f.value};
    }
}

TEST(HercOnCard, AWrongMemoryLayoutShowsAWrongPicture) {
    card_test_machine m;
    herc_graphics();
    for (const auto& [x, y] : f_shape()) {
        // The right offset is (y % 4) * 8192 + (y / 4) * 90 + x / 8. Here row 1 goes to byte 90,
        // which belongs to row 4 in the real layout.
        m.card.memory()[y * 90 + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));  // no banks
    }
    EXPECT_NE(lit_points(m.card.shown()), f_shape());
}

TEST(HercOnCard, PresentsPage0EvenWhenPage1HoldsPixels) {
    card_test_machine m;
    herc_graphics();
    m.card.memory()[page_size] = 0xFF;  // page 1, first byte
    EXPECT_TRUE(lit_points(m.card.shown()).empty());
}

}  // namespace
