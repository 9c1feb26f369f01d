// The console's output on the card's text screen: characters at the cursor, control
// characters as the terminal or the console shows them, wrapping and scrolling.
#include "platform/card/teletype.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::teletype;

// The characters of a text row, cut after the last that is not a blank.
std::string row_text(platform::hercules_card& card, int row) {
    std::string text;
    for (int column = 0; column < 80; ++column)
        text += static_cast<char>(card.memory()[(row * 80 + column) * 2]);
    // In a blank row nothing is found and npos + 1 wraps to 0, which gives an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

int cursor_of(const platform::hercules_card& card) {
    const auto& r = card.crtc().registers();
    // The cursor address counts cells, not bytes: row 2, column 0 is 160.
    return r[platform::r14_cursor_high] << 8 | r[platform::r15_cursor_low];
}

TEST(Teletype, WritesAtTheCursorAndMovesIt) {
    platform::hercules_card card;
    teletype tty;
    tty.write(card, "\a Hit <CR> to begin preview...\n");
    // The return goes back to column 0, where c replaces a; the tab moves on to column 8 without
    // blanking the b; the backspace returns from 9 to 8, where y replaces x. The bell of the first
    // message takes no cell.
    tty.write(card, "ab\rc\tx\by\n");
    EXPECT_EQ(row_text(card, 0), " Hit <CR> to begin preview...");
    EXPECT_EQ(row_text(card, 1), "cb      y");
    EXPECT_EQ(card.memory()[1], 0x07);
    EXPECT_EQ(tty.row(), 2);
    EXPECT_EQ(tty.column(), 0);
    EXPECT_EQ(cursor_of(card), 160);
    tty.write(card, "typed");
    // "typed" ends with the cursor at 165; erasing blanks the d and leaves the cursor on its cell,
    // 164.
    tty.erase_back(card);
    EXPECT_EQ(row_text(card, 2), "type");
    EXPECT_EQ(cursor_of(card), 164);
}

TEST(Teletype, ControlCharactersInMessagesShowAsTheConsoleShowsThem) {
    platform::hercules_card card;
    teletype tty;
    // The return and the escape become question marks and take a cell each, while tab and line
    // feed keep their effect. Seven characters reach column 7, so the tab skips one cell and c
    // lands in column 8.
    tty.write(card, "a\rb\x1b[2J\tc\n", teletype::controls::messages);
    EXPECT_EQ(row_text(card, 0), "a?b?[2J c");
    tty.write(card, "\x1b\x7f\n");
    EXPECT_EQ(row_text(card, 1), "??");
}

TEST(Teletype, UnicodeBecomesTheCardsCodesOrAQuestionMark) {
    platform::hercules_card card;
    teletype tty;
    tty.write(card, "caf\xC3\xA9 \xE2\x94\x80 \xE2\x82\xAC \xFF \xC3");
    const std::string row = row_text(card, 0);
    // The accented e and the horizontal line have codes on the card, 82h and C4h. The euro sign
    // has none, FFh can't begin a UTF-8 character and the last C3h lacks its second byte: one
    // question mark for each.
    EXPECT_EQ(row, "caf\x82 \xC4 ? ? ?");
}

TEST(Teletype, LongLinesWrapAndTheBottomLineScrollsUp) {
    platform::hercules_card card;
    teletype tty;
    tty.write(card, std::string(80, 'a') + "b\n");
    EXPECT_EQ(row_text(card, 0), std::string(80, 'a'));
    EXPECT_EQ(row_text(card, 1), "b");
    for (int line = 2; line <= 23; ++line) tty.write(card, "line " + std::to_string(line) + "\n");
    EXPECT_EQ(row_text(card, 0), std::string(80, 'a'));
    EXPECT_EQ(row_text(card, 23), "line 23");
    EXPECT_EQ(tty.row(), 24);
    tty.write(card, "line 24\n");
    EXPECT_EQ(row_text(card, 0), "b");
    EXPECT_EQ(row_text(card, 1), "line 2");
    EXPECT_EQ(row_text(card, 23), "line 24");
    EXPECT_EQ(row_text(card, 24), "");
    EXPECT_EQ(card.memory()[24 * 160 + 1], 0x07);
    EXPECT_EQ(tty.row(), 24);
    EXPECT_EQ(cursor_of(card), 24 * 80);
}

TEST(Teletype, WritesNothingWhileTheCardShowsGraphics) {
    platform::hercules_card card;
    card.port_out(platform::config_port, 0x03);
    card.port_out(platform::mode_port, 0x0A);
    std::vector<std::uint8_t> before(card.memory(), card.memory() + platform::display_memory_size);
    teletype tty;
    tty.write(card, "message\n");
    // The bytes would show up as dots in the picture, so memory must be untouched on both pages,
    // and the line feed must not move the row either.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), card.memory()));
    EXPECT_EQ(tty.row(), 0);
}

}  // namespace
