/*
 * Writes the controller's registers through select and write and reads them back, then derives
 * screen geometry from a register table. The register tests depend on a new crtc_6845 holding
 * zeros, so that a value landing in the wrong register shows; the geometry functions work on a
 * plain table and need no controller.
 */
#include "platform/card/crtc_6845.h"

#include <gtest/gtest.h>

namespace {

using platform::crtc_6845;

TEST(Crtc6845, RegistersKeepOnlyTheirWidth) {
    struct width {
        std::uint8_t reg;
        std::uint8_t kept;  // of FFh written
    };
    for (const auto& w : {width{0, 0xFF}, width{1, 0xFF}, width{2, 0xFF}, width{3, 0x0F}, width{4, 0x7F},
                          width{5, 0x1F}, width{6, 0x7F}, width{7, 0x7F}, width{8, 0x03}, width{9, 0x1F},
                          width{10, 0x7F}, width{11, 0x1F}, width{12, 0x3F}, width{13, 0xFF}, width{14, 0x3F},
                          width{15, 0xFF}, width{16, 0x00}, width{17, 0x00}}) {
        crtc_6845 crtc;
        crtc.select(w.reg);
        crtc.write(0xFF);
        for (int r = 0; r < platform::crtc_register_count; ++r) {
            EXPECT_EQ(crtc.registers()[r], r == w.reg ? w.kept : 0)
                << "R" << int{w.reg} << " written, R" << r;
        }
    }
}

TEST(Crtc6845, IndexRegisterHoldsFiveBitsAndPastR17SelectsNothing) {
    crtc_6845 crtc;
    // 21h is 100001b; its low five bits select R1. 1Fh is 31, beyond R17, so the write after it
    // must change nothing, which the comparison of the whole array shows.
    crtc.select(0x21);
    crtc.write(0x2D);
    EXPECT_EQ(crtc.registers()[1], 0x2D);
    crtc.select(0x1F);
    crtc.write(0x55);
    EXPECT_EQ(crtc.registers(), (platform::crtc_registers{0, 0x2D}));
}

TEST(Crtc6845, GeometryFollowsTheRegisters) {
    // The graphics table of the card: 87 rows of 4 scan lines, 92 rows in all plus 2.
    const platform::crtc_registers r = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57,
                                        0x57, 0x02, 0x03, 0x00, 0x00, 0x12, 0x34};
    // R9 = 3 means 4 scan lines a row. R6 = 87 rows give 348 displayed lines, R4 = 91 means 92
    // rows, and 92 * 4 plus the 2 of R5 make 370.
    EXPECT_EQ(platform::scan_lines_per_row(r), 4);
    EXPECT_EQ(platform::displayed_scan_lines(r), 348);
    EXPECT_EQ(platform::frame_scan_lines(r), 370);
    EXPECT_EQ(platform::vertical_sync_start(r), 348);
    EXPECT_EQ(platform::start_address(r), 0x1234);
}

}  // namespace
