// The adapter on the recording machine: the port sequences, the memory layout of the
// pages and the detection of the card.
#include "hercules/hercules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <numeric>

#include "support/test_machine.h"

using namespace test_support;

namespace {

// Each register takes two writes in a fixed order, its number to the index port and then its value
// to the data port. The parameter is a reference to an array of exactly 12, so a table of another
// length does not compile.
std::vector<port_write> crtc_writes(const std::uint8_t (&table)[12]) {
    std::vector<port_write> writes;
    for (int r = 0; r < 12; ++r) {
        writes.push_back({crtc_index_port, static_cast<std::uint8_t>(r)});
        writes.push_back({crtc_data_port, table[r]});
    }
    return writes;
}

// The first list is taken by value and extended, so calls can be nested to join several sequences
// in the order of the writes.
std::vector<port_write> concat(std::vector<port_write> a, const std::vector<port_write>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::size_t set_bits(const std::uint8_t* begin, const std::uint8_t* end) {
    return std::accumulate(begin, end, std::size_t{0},
                           [](std::size_t n, std::uint8_t b) { return n + std::popcount(b); });
}

// A pixel with the byte and bit it must occupy. The offset is (y % 4) * 8192 + (y / 4) * 90 + x /
// 8 and the mask is 0x80 >> (x % 8). For (719, 347) that is 24576 + 7740 + 89 = 32405 and 0x01.
struct plotted_bit {
    std::uint16_t x, y;
    int offset;
    std::uint8_t mask;
};

class HercPlotLands : public testing::TestWithParam<plotted_bit> {};

TEST_P(HercPlotLands, InItsByteAndBitOfPage0) {
    test_machine m;
    const auto p = GetParam();
    herc_plot(p.x, p.y, 1);
    // All of display memory is compared, so a stray bit in another bank or in page 1 fails as well
    // as a missing one.
    std::vector<std::uint8_t> expected(platform::display_memory_size);
    expected[p.offset] = p.mask;
    EXPECT_EQ(m.memory, expected);
}

// Rows 0, 5, 2 and 3 reach the four banks, and row 4 comes back to the first bank one line of 90
// bytes further on.
INSTANTIATE_TEST_SUITE_P(CornersAndBanks, HercPlotLands,
                         testing::Values(plotted_bit{0, 0, 0, 0x80}, plotted_bit{9, 5, 8283, 0x40},
                                         plotted_bit{719, 347, 32405, 0x01}, plotted_bit{7, 2, 16384, 0x01},
                                         plotted_bit{8, 3, 24577, 0x80}, plotted_bit{0, 4, 90, 0x80}));

TEST(HercPlot, OffTheScreenChangesNothing) {
    test_machine m;
    fill_pattern(m.memory);
    const auto before = m.memory;
    // The first two points are just past the right and bottom edges. The others have the top bit
    // set and would turn negative, and so pass a check of the upper bound alone, if they were
    // taken as signed 16-bit numbers.
    for (const auto& [x, y] : {std::pair<std::uint16_t, std::uint16_t>{720, 0},
                               {0, 348},
                               {0xFFFF, 0},
                               {0, 0xFFFF},
                               {0x8000, 0x8000}}) {
        herc_plot(x, y, 1);
        // Clearing is tried too, because over the pattern a stray plot of 1 may hit a bit that is
        // already set and leave no trace.
        herc_plot(x, y, 0);
    }
    EXPECT_EQ(m.memory, before);
    EXPECT_TRUE(m.recording.port_writes.empty());
}

TEST(HercPlot, ClearingLeavesTheOtherSevenPixels) {
    test_machine m;
    // Byte 8283 holds pixels (8, 5) to (15, 5). Pixel 9 is the bit 0x40, so clearing it turns 0xFF
    // into 0xBF.
    m.memory[8283] = 0xFF;
    herc_plot(9, 5, 0);
    EXPECT_EQ(m.memory[8283], 0xBF);
    herc_plot(9, 5, 1);
    // The bit of pixel 10 is set already. Plotting it again must leave it set, which an
    // exclusive-or would not.
    herc_plot(10, 5, 1);
    EXPECT_EQ(m.memory[8283], 0xFF);
}

TEST(HercPlot, EveryPixelHasABitOfItsOwnInPage0) {
    test_machine m;
    for (std::uint16_t y = 0; y < screen_height; ++y) {
        for (std::uint16_t x = 0; x < screen_width; ++x) herc_plot(x, y, 1);
    }
    const std::uint8_t* page_0 = m.memory.data();
    // Two pixels sharing a bit would bring the count below 720 * 348 = 250560, so an equal count
    // proves that each has its own.
    EXPECT_EQ(set_bits(page_0, page_0 + page_size), std::size_t{screen_width} * screen_height);
    EXPECT_EQ(set_bits(page_0 + page_size, page_0 + 2 * page_size), 0u);
    EXPECT_EQ(set_bits(page_0 + 32406, page_0 + page_size), 0u);  // nothing past (719, 347)
}

TEST(HercDetect, ReadsTheStatusPortUntilBit7IsSet) {
    struct detection {
        int clear_reads;
        int expected;
        int reads;
    };
    // The first set bit comes on read 1, on read 4096, which is the last one allowed, and on read
    // 4097, which detection must not reach.
    for (const auto& d : {detection{0, 1, 1}, detection{4095, 1, 4096}, detection{4096, 0, 4096}}) {
        test_machine m;
        m.input.status_script.assign(d.clear_reads, 0x7F);  // every bit but 7
        m.input.status_script.push_back(0x80);
        EXPECT_EQ(herc_detect(), d.expected) << d.clear_reads << " clear reads";
        EXPECT_EQ(m.recording.status_reads, d.reads) << d.clear_reads << " clear reads";
    }
}

TEST(HercDetect, ReadsNoStatusWithoutAMonochromeDisplay) {
    struct equipment_case {
        std::uint16_t word;
        int expected;
    };
    // Bits 4 and 5 of the equipment word must both be set for a monochrome display. 0x0020 and
    // 0x0010 have one of them each, and 0xFFCF has every bit but these two.
    for (const auto& e : {equipment_case{0x0030, 1}, equipment_case{0xFFFF, 1}, equipment_case{0x0020, 0},
                          equipment_case{0x0010, 0}, equipment_case{0x0000, 0}, equipment_case{0xFFCF, 0}}) {
        test_machine m;
        m.input.equipment = e.word;
        EXPECT_EQ(herc_detect(), e.expected) << std::hex << e.word;
        // The expected result doubles as the number of reads: a monochrome display is found ready
        // on the first read, and otherwise the port is not touched.
        EXPECT_EQ(m.recording.status_reads, e.expected) << std::hex << e.word;
        EXPECT_TRUE(m.recording.port_writes.empty());
    }
}

TEST(HercGraphics, ProgramsTheCardAndClearsBothPages) {
    test_machine m;
    fill_pattern(m.memory);
    herc_graphics();
    // The configuration comes before the mode, and the table is loaded with the display still off.
    // The last two writes are the pair that herc_clear makes, and only 0x0A, which adds bit 3 to
    // 0x02, turns the display on.
    const auto expected = concat(concat({{config_port, 3}, {mode_port, 0x02}}, crtc_writes(crtc_graphics)),
                                 {{mode_port, 0x02}, {mode_port, 0x0A}});
    EXPECT_EQ(m.recording.port_writes, expected);
    EXPECT_EQ(std::count(m.memory.begin(), m.memory.end(), 0), platform::display_memory_size);
}

TEST(HercGraphics, ControllerTablesHoldTheirValues) {
    // The values are written out again here because the tests of the port sequences compare
    // against the adapter's own tables and would follow a wrong change in them.
    const std::uint8_t graphics[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                       0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
    const std::uint8_t text[12] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
    EXPECT_TRUE(std::equal(graphics, graphics + 12, crtc_graphics));
    EXPECT_TRUE(std::equal(text, text + 12, crtc_text));
}

TEST(HercText, ProgramsTheCardAndFillsPage0WithBlankCells) {
    test_machine m;
    fill_pattern(m.memory);
    const std::vector<std::uint8_t> page_1(m.memory.begin() + page_size, m.memory.end());
    herc_text();
    // Mode 0x00 keeps the display off while the table is loaded. It comes on with 0x28, in which
    // bit 3 is set, as the last write.
    const auto expected =
        concat(concat({{config_port, 0}, {mode_port, 0x00}}, crtc_writes(crtc_text)), {{mode_port, 0x28}});
    EXPECT_EQ(m.recording.port_writes, expected);
    // A text cell is two bytes, the character at the even address and its attribute after it, so a
    // blank cell is 0x00 followed by 0x07 and not two zeros.
    for (int i = 0; i < page_size; i += 2) {
        ASSERT_EQ(m.memory[i], 0x00) << i;
        ASSERT_EQ(m.memory[i + 1], 0x07) << i + 1;
    }
    EXPECT_TRUE(std::equal(page_1.begin(), page_1.end(), m.memory.begin() + page_size));
}

TEST(HercClear, EmptiesPage0WithTheDisplayOffAndLeavesPage1) {
    test_machine m;
    fill_pattern(m.memory);
    // Page 1 is copied after the pattern is laid down, so clearing too far shows as a difference
    // from it.
    const std::vector<std::uint8_t> page_1(m.memory.begin() + page_size, m.memory.end());
    herc_clear();
    EXPECT_EQ(m.recording.port_writes, (std::vector<port_write>{{mode_port, 0x02}, {mode_port, 0x0A}}));
    EXPECT_EQ(std::count(m.memory.begin(), m.memory.begin() + page_size, 0), page_size);
    EXPECT_TRUE(std::equal(page_1.begin(), page_1.end(), m.memory.begin() + page_size));
}

}  // namespace
