// The card's text screen: character codes and attributes in display memory, drawn cell by
// cell through the character generator as the controller's registers lay them out.
#include <gtest/gtest.h>

#include <vector>

#include "platform/card/decode_picture.h"
#include "platform/card/hercules_card.h"

namespace {

using platform::card_mode;
using platform::terminus_8x14;

// What the adapter writes for 80x25 text, with the cursor off (R10 bits 5-6 = 01b) where a
// test does not look at it.
const std::uint8_t text_table[12] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
constexpr card_mode text_on = {0x28, 0x00};

platform::crtc_registers text_registers(bool cursor = false) {
    platform::crtc_registers r{};
    std::copy(text_table, text_table + 12, r.begin());
    // With R14 and R15 zero the cursor would light two lines of the top left cell, which several
    // tests compare with a bare glyph.
    if (!cursor) r[platform::r10_cursor_start] = 0x20;
    return r;
}

struct text_cell {
    int row, column;
    std::uint8_t code, attribute;
};

// A blank screen (code 20h, attribute 07h) with the given cells, on page 0 or page 1.
std::vector<std::uint8_t> screen_with(const std::vector<text_cell>& cells, int page = 0) {
    std::vector<std::uint8_t> memory(platform::display_memory_size);
    // Both pages are filled, so a test can put a character on page 1 by changing its code byte
    // alone.
    for (std::size_t at = 0; at < memory.size(); at += 2) memory[at] = ' ', memory[at + 1] = 0x07;
    for (const text_cell& c : cells) {
        // A page is 32768 bytes and a cell two: row 24, column 79 of page 0 is at (24 * 80 + 79) *
        // 2 = 3998.
        const std::size_t at = static_cast<std::size_t>(page * 32768 + (c.row * 80 + c.column) * 2);
        memory[at] = c.code;
        memory[at + 1] = c.attribute;
    }
    return memory;
}

// The nine dots of a cell's scan line, leftmost in bit 8, read off the picture.
int dots_at(const platform::picture& shown, int row, int column, int line, int lines = 14) {
    int dots = 0;
    // Each step moves the earlier dots up one bit, so the first of the nine ends in bit 8 and the
    // last in bit 0. Cell 79 covers x from 711 to 719.
    for (int x = column * 9; x < column * 9 + 9; ++x) dots = dots << 1 | shown.lit(x, row * lines + line);
    return dots;
}

int glyph_dots(std::uint8_t code, int line) {
    // The font is eight dots wide. The shift lines it up with dots_at and leaves bit 0, the ninth
    // dot, clear.
    return terminus_8x14.glyphs[code][static_cast<std::size_t>(line)] << 1;
}

TEST(TextScreen, CellsAreTheirGlyphsInTheirAttributes) {
    const auto memory = screen_with({{0, 0, 'H', 0x07},
                                     {0, 1, 'i', 0x0F},
                                     {0, 79, 'F', 0x87},  // bright, blinking
                                     {1, 5, 'R', 0x70},
                                     {2, 0, 'u', 0x01},
                                     {3, 0, 'Z', 0x00},
                                     {24, 79, 0xC4, 0x07},
                                     {24, 78, 'F', 0x07}});
    const auto shown = platform::decode_picture(memory.data(), text_registers(), text_on);
    ASSERT_EQ(shown.mode, platform::screen_mode::text);
    ASSERT_EQ(shown.width, 720);
    ASSERT_EQ(shown.height, 350);
    for (int line = 0; line < 14; ++line) {
        SCOPED_TRACE("scan line " + std::to_string(line));
        EXPECT_EQ(dots_at(shown, 0, 0, line), glyph_dots('H', line));
        EXPECT_EQ(dots_at(shown, 0, 1, line), glyph_dots('i', line));
        // Attribute 87h must give the plain glyph, as 0Fh does one cell along: neither brightness
        // nor blinking changes the dots compared here.
        EXPECT_EQ(dots_at(shown, 0, 79, line), glyph_dots('F', line));
        // The complement has bits set above the cell as well, so the mask keeps nine. The ninth
        // dot is clear in the glyph and therefore lit in reverse.
        EXPECT_EQ(dots_at(shown, 1, 5, line), ~glyph_dots('R', line) & 0x1FF) << "reverse";
        EXPECT_EQ(dots_at(shown, 2, 0, line), line == 12 ? 0x1FF : glyph_dots('u', line)) << "underlined";
        EXPECT_EQ(dots_at(shown, 3, 0, line), 0) << "not shown";
        EXPECT_EQ(dots_at(shown, 24, 78, line), glyph_dots('F', line)) << "no ninth dot for letters";
        const int line_drawing = glyph_dots(0xC4, line);
        EXPECT_EQ(dots_at(shown, 24, 79, line), line_drawing | (line_drawing >> 1 & 1))
            << "ninth dot repeats the eighth";
        EXPECT_EQ(dots_at(shown, 12, 40, line), 0) << "a blank";
    }
    // Guards the loop above: with blank glyphs its comparisons would hold without proving
    // anything, and the ninth dot would not be put to the test.
    EXPECT_NE(glyph_dots('H', 5), 0);
    EXPECT_EQ(glyph_dots(0xC4, 6), 0x1FE) << "the line of C4h reaches the eighth dot";
}

TEST(TextScreen, TheCursorLightsItsScanLinesWhereR14AndR15PlaceIt) {
    const auto memory = screen_with({{2, 3, 'x', 0x07}});
    auto r = text_registers(true);
    r[platform::r14_cursor_high] = 0;
    // The address is a cell number, 2 * 80 + 3 = 163, which fits in the low register alone.
    r[platform::r15_cursor_low] = 2 * 80 + 3;
    const auto shown = platform::decode_picture(memory.data(), r, text_on);
    for (int line = 0; line < 14; ++line) {
        // On its lines the cursor replaces the glyph with a full bar of nine dots; on the others
        // the x shows unchanged.
        EXPECT_EQ(dots_at(shown, 2, 3, line), line == 11 || line == 12 ? 0x1FF : glyph_dots('x', line))
            << line;
        // The top left cell must stay dark, which shows that the cursor is not also drawn at
        // address 0.
        EXPECT_EQ(dots_at(shown, 0, 0, line), 0) << line;
    }
}

TEST(TextScreen, AWrongRegisterShowsAWrongScreen) {
    // The characters sit at the ends of the first and last rows and at the start of the second,
    // where a lost column, a lost row or a moved start address changes what is seen.
    const auto memory =
        screen_with({{0, 0, 'F', 0x07}, {0, 79, 'x', 0x07}, {1, 0, 'y', 0x07}, {24, 79, 'z', 0x70}});
    const auto right = platform::decode_picture(memory.data(), text_registers(), text_on);
    struct fault {
        platform::crtc_register reg;
        std::uint8_t value;
    };
    // Each value is one away from the right one: 79 columns for 80, 24 rows for 25, 13 or 15 scan
    // lines for 14. A start address off by one shifts the text by a cell, and a high byte of 1
    // shifts it by 256 cells, three rows and 16 columns.
    for (const auto& f :
         {fault{platform::r1_horizontal_displayed, 0x4F}, fault{platform::r6_vertical_displayed, 0x18},
          fault{platform::r9_max_scan_line_address, 0x0C}, fault{platform::r9_max_scan_line_address, 0x0E},
          fault{platform::r13_start_address_low, 0x01}, fault{platform::r12_start_address_high, 0x01}}) {
        auto r = text_registers();
        r[f.reg] = f.value;
        EXPECT_NE(platform::decode_picture(memory.data(), r, text_on), right)
            << "R" << int{f.reg} << " = " << int{f.value};
    }
}

TEST(TextScreen, ComesFromPage1OnlyWhenModeAndConfigurationSelectIt) {
    const auto page0 = screen_with({{0, 0, 'A', 0x07}});
    auto both = page0;
    // This is the code byte of the first cell of page 1; its attribute, 07h, is there already from
    // the blank fill.
    both[32768] = 'B';
    const auto a = platform::decode_picture(both.data(), text_registers(), text_on);
    // A8h is the text mode 28h with the page bit, bit 7, added. It takes effect with bit 1 of the
    // configuration set; with configuration 0 page 0 stays on view.
    const auto b = platform::decode_picture(both.data(), text_registers(), card_mode{0xA8, 0x02});
    const auto still_a = platform::decode_picture(both.data(), text_registers(), card_mode{0xA8, 0x00});
    for (int line = 0; line < 14; ++line) {
        EXPECT_EQ(dots_at(a, 0, 0, line), glyph_dots('A', line));
        EXPECT_EQ(dots_at(b, 0, 0, line), glyph_dots('B', line));
        EXPECT_EQ(dots_at(still_a, 0, 0, line), glyph_dots('A', line));
    }
}

TEST(TextScreen, TheGraphicsBitCountsOnlyWhereTheConfigurationAllowsIt) {
    const auto memory = screen_with({{0, 0, 'A', 0x07}});
    // 0Ah carries the graphics bit, bit 1. Bit 0 of the configuration decides whether it counts:
    // at 0 the same mode byte still gives text.
    EXPECT_EQ(platform::decode_picture(memory.data(), text_registers(), card_mode{0x0A, 0x00}).mode,
              platform::screen_mode::text);
    EXPECT_EQ(platform::decode_picture(memory.data(), text_registers(), card_mode{0x0A, 0x01}).mode,
              platform::screen_mode::graphics);
}

}  // namespace
