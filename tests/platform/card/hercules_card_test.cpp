// The emulated card: its ports, the status port's vertical sync, and the picture it
// decodes from display memory.
#include "platform/card/hercules_card.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/card/decode_picture.h"

namespace {

using platform::card_mode;
using platform::hercules_card;

// R0 to R11 for graphics: R1 = 2Dh is 45 words or 90 bytes a line, which is 720 dots, and R6 = 57h
// is 87 rows of the 4 lines set by R9.
const std::uint8_t graphics_table[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                         0x57, 0x57, 0x02, 0x03, 0x00, 0x00};

void program(hercules_card& card, const std::uint8_t (&table)[12]) {
    for (int r = 0; r < 12; ++r) {
        // The index must go out before the data, as it chooses the register the data port then
        // writes.
        card.port_out(platform::crtc_index_port, static_cast<std::uint8_t>(r));
        card.port_out(platform::crtc_data_port, table[r]);
    }
}

platform::crtc_registers graphics_registers() {
    // Registers past R11 stay zero, so the picture starts at the first byte of the page unless a
    // test sets R12 and R13.
    platform::crtc_registers r{};
    std::copy(graphics_table, graphics_table + 12, r.begin());
    return r;
}

struct sync_run {
    int start, length;
    bool operator==(const sync_run&) const = default;
};

// Where bit 7 is clear in the first `reads` status reads.
std::vector<sync_run> sync_runs(hercules_card& card, int reads) {
    std::vector<sync_run> runs;
    for (int i = 0; i < reads; ++i) {
        const bool in_sync = (card.port_in(platform::status_port) & 0x80) == 0;
        if (!in_sync) continue;
        // A read directly after the last run lengthens it; a gap begins a new run. Reads 350 to
        // 365 in sync thus become the one entry {350, 16}.
        if (!runs.empty() && runs.back().start + runs.back().length == i) {
            ++runs.back().length;
        } else {
            runs.push_back({i, 1});
        }
    }
    return runs;
}

TEST(HerculesCard, StartsInTextModeAsTheBiosLeftIt) {
    hercules_card card;
    EXPECT_EQ(card.mode(), (card_mode{0x28, 0x00}));
    EXPECT_EQ(platform::displayed_scan_lines(card.crtc().registers()), 350);  // 25 rows of 14
    // A blank screen and the cursor's two scan lines in the top left cell.
    const platform::picture shown = card.shown();
    ASSERT_EQ(shown.mode, platform::screen_mode::text);
    ASSERT_EQ(shown.width, 720);
    ASSERT_EQ(shown.height, 350);
    int lit = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (!shown.lit(x, y)) continue;
            ++lit;
            EXPECT_TRUE(x < 9 && (y == 11 || y == 12)) << x << ", " << y;
        }
    }
    // Nine dots across on two scan lines. The total shows that the whole cursor is lit, which the
    // check inside the loop can't tell.
    EXPECT_EQ(lit, 18);
}

TEST(HerculesCard, StatusBit7DropsForSixteenLinesOfEveryFrame) {
    hercules_card text_card;
    // A status read stands for one scan line here, so two frames take 2 * 370 reads and the second
    // sync comes 370 reads after the first: 350 and 720.
    EXPECT_EQ(sync_runs(text_card, 2 * 370), (std::vector<sync_run>{{350, 16}, {720, 16}}));
    hercules_card graphics_card;
    program(graphics_card, graphics_table);
    EXPECT_EQ(sync_runs(graphics_card, 2 * 370), (std::vector<sync_run>{{348, 16}, {718, 16}}));
}

TEST(HerculesCard, StatusIsTheOnlyPortThatAnswers) {
    hercules_card card;
    // The CRTC data port is in the list too: registers can't be read back through it, and a test
    // has to look at crtc() instead.
    for (std::uint16_t port : {0x3B4, 0x3B5, 0x3B8, 0x3BF, 0x3DA, 0x000}) {
        EXPECT_EQ(card.port_in(port), 0xFF) << std::hex << port;
    }
}

TEST(HerculesCard, ModeAndConfigurationPortsTakeTheirValues) {
    hercules_card card;
    card.port_out(platform::config_port, 0x03);
    card.port_out(platform::mode_port, 0x8A);
    card.port_out(0x3B9, 0x55);  // nothing there
    // card_mode names the mode control byte first and the configuration second, the reverse of the
    // order written above.
    EXPECT_EQ(card.mode(), (card_mode{0x8A, 0x03}));
}

// Every byte of both pages distinct from its neighbours and page 1 unlike page 0.
std::vector<std::uint8_t> numbered_memory() {
    std::vector<std::uint8_t> memory(platform::display_memory_size);
    for (std::size_t i = 0; i < memory.size(); ++i) {
        // 8192 * 37 is a multiple of 256, so the first term alone would repeat in each bank. The
        // others set banks of a page 11 apart and the same offset on the two pages 4 * 11 + 101 =
        // 145 apart, so a byte fetched from the wrong bank or page is noticed.
        memory[i] = static_cast<std::uint8_t>((i * 37 + i / 8192 * 11 + i / 32768 * 101) & 0xFF);
    }
    return memory;
}

// The byte of memory behind byte `column` of scan line y, read off the picture.
std::uint8_t picture_byte(const platform::picture& shown, int column, int y) {
    return shown.bits[static_cast<std::size_t>(y) * shown.stride() + column];
}

TEST(DecodePicture, ScanLinesComeFromTheFourBanksOfTheShownPage) {
    const auto memory = numbered_memory();
    struct page_case {
        card_mode mode;
        int page_offset;
    };
    // Bit 7 of the mode asks for page 1 and bit 1 of the configuration allows it; in the last case
    // the bit is asked for but not allowed, and page 0 is shown.
    for (const auto& c :
         {page_case{{0x0A, 0x03}, 0}, page_case{{0x8A, 0x03}, 32768}, page_case{{0x8A, 0x01}, 0}}) {
        const auto shown = platform::decode_picture(memory.data(), graphics_registers(), c.mode);
        ASSERT_EQ(shown.width, 720);
        ASSERT_EQ(shown.height, 348);
        for (const auto& [column, y] :
             {std::pair{0, 0}, {1, 1}, {89, 2}, {44, 3}, {3, 4}, {89, 347}, {10, 201}}) {
            const int offset = c.page_offset + (y % 4) * 8192 + (y / 4) * 90 + column;
            EXPECT_EQ(picture_byte(shown, column, y), memory[offset])
                << "mode " << int{c.mode.mode_control} << " column " << column << " line " << y;
        }
    }
}

TEST(DecodePicture, TheDisplayOffShowsNothing) {
    const auto memory = numbered_memory();
    // Bit 3, the 08h of the modes that do show something, is clear in all four. The result must
    // equal a default picture, without size or bits.
    for (const card_mode mode :
         {card_mode{0x20, 0x00}, card_mode{0x02, 0x03}, card_mode{0x82, 0x03}, card_mode{0x00, 0x03}}) {
        EXPECT_EQ(platform::decode_picture(memory.data(), graphics_registers(), mode), platform::picture{})
            << int{mode.mode_control} << "/" << int{mode.configuration};
    }
}

TEST(DecodePicture, GeometryAndAddressesFollowTheController) {
    const auto memory = numbered_memory();
    auto r = graphics_registers();
    r[platform::r1_horizontal_displayed] = 10;
    r[platform::r6_vertical_displayed] = 3;
    r[platform::r9_max_scan_line_address] = 1;  // two scan lines a row: banks 0 and 1 only
    r[platform::r13_start_address_low] = 5;     // ten bytes in
    const auto shown = platform::decode_picture(memory.data(), r, card_mode{0x0A, 0x03});
    ASSERT_EQ(shown.width, 160);
    ASSERT_EQ(shown.height, 6);
    for (int y = 0; y < 6; ++y) {
        for (int column = 0; column < 20; ++column) {
            const int offset = (y % 2) * 8192 + 10 + (y / 2) * 20 + column;
            ASSERT_EQ(picture_byte(shown, column, y), memory[offset]) << "column " << column << " line " << y;
        }
    }
}

TEST(DecodePicture, AddressesWrapWithinTheBank) {
    auto memory = std::vector<std::uint8_t>(platform::display_memory_size);
    memory[0] = 0xA5;     // bank 0, first word
    memory[8192] = 0x5A;  // bank 1: must not be reached from bank 0
    auto r = graphics_registers();
    r[platform::r12_start_address_high] = 0x0F;
    r[platform::r13_start_address_low] = 0xFF;  // the last word of the bank, then the first
    const auto shown = platform::decode_picture(memory.data(), r, card_mode{0x0A, 0x03});
    // Word 0FFFh is bytes 8190 and 8191 of the bank, so column 2 is the first past its end. It
    // must come from byte 0, not from byte 8192, which would give 5Ah.
    EXPECT_EQ(picture_byte(shown, 2, 0), 0xA5);
    EXPECT_EQ(picture_byte(shown, 2, 1), 0x5A);
}

}  // namespace
