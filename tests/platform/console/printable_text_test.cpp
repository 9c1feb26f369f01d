// Text from outside shown on the terminal: control characters of both sets, raw or UTF-8
// encoded, become '?'; printable characters of any script stay whole.
#include "platform/console/printable_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableText, ControlCharactersBecomeOneQuestionMarkEach) {
    const std::pair<std::string, std::string> rows[] = {
        {"plain text, line\n\ttab", "plain text, line\n\ttab"},
        {"\x1b]0;title\x07", "?]0;title?"},  // C0: the title set by OSC
        {"a\x7f"
         "b\rc",
         "a?b?c"},  // DEL, carriage return
        {"\x9b"
         "2J\x9d"
         "0;x\x9c",
         "?2J?0;x?"},  // raw C1: CSI, OSC, ST
        {"\xc2\x9b"
         "2J\xc2\x85",
         "?2J?"},  // C1 encoded in UTF-8: CSI, NEL
        {"caf\xc3\xa9 \xc4\x80 \xe2\x82\xac \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xc4\x80 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},  // no-break space, inverted ?: printable
        {"\xe2\x9b", "\xe2?"},                     // a character cut short
        {"\xa9\xff", "\xa9\xff"},                  // other stray bytes, harmless
    };
    for (const auto& [text, shown] : rows) EXPECT_EQ(platform::printable(text), shown) << text;
}

// A name within a line: a line feed in it could forge a line of its own.
TEST(PrintableText, AFieldKeepsNoLineFeedOrTab) {
    EXPECT_EQ(platform::printable_field("cmr10\nall 99 PK files are present\t\x1b[2J\xc2\x9b"),
              "cmr10?all 99 PK files are present??[2J?");
    EXPECT_EQ(platform::printable_field("caf\xc3\xa9 10"), "caf\xc3\xa9 10");
}

}  // namespace

// What the machine shows in a row or a title of its own: no control of any kind, and
// nothing but well-formed UTF-8, each stray byte one U+FFFD.
TEST(ShownText, ControlsBecomeQuestionMarksAndStrayBytesTheReplacementCharacter) {
    const std::string fffd = "\xef\xbf\xbd";
    const std::pair<std::string, std::string> rows[] = {
        {"doc\nname.dvi", "doc?name.dvi"},
        {std::string(9, '\t') + "x", "?????????x"},
        {"\x1b]0;title\x07", "?]0;title?"},
        {"\x9b"
         "2J\xc2\x85",
         "?2J?"},  // C1, raw and encoded
        {"\xff\xfe", fffd + fffd},
        // Stray bytes 80h-9Fh are C1 controls to a terminal of eight-bit characters.
        {"\xe2\x9b.dvi", fffd + "?.dvi"},                                  // a character cut short
        {"\xc0\xaf \xe0\x80\xaf", fffd + fffd + " " + fffd + "?" + fffd},  // overlong forms of '/'
        {"\xed\xa0\x80", fffd + fffd + "?"},                               // a surrogate
        {"\xf4\x90\x80\x80", fffd + "???"},                                // past U+10FFFF
        {"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80"},
    };
    for (const auto& [text, shown] : rows) EXPECT_EQ(platform::shown_text(text), shown) << text;
    // Messages keep their stray bytes as before: only the machine's own rows lose them.
    EXPECT_EQ(platform::printable("\xc0\xaf"), "\xc0\xaf");
}

TEST(ShownText, WidthsAreTerminalColumns) {
    std::string sixty_cjk;
    for (int i = 0; i < 60; ++i) sixty_cjk += "\xe4\xb8\xad";  // U+4E2D, two columns
    const std::pair<std::string, std::size_t> rows[] = {
        {"doc.dvi — page 7", 16}, {sixty_cjk, 120}, {"e\xcc\x81", 1},  // e and a combining acute
        {"\xf0\x9f\x98\x80", 2},  {"", 0},
    };
    for (const auto& [text, width] : rows) EXPECT_EQ(platform::display_width(text), width) << text;
    // Cut at a column inside a wide character, the character goes whole.
    EXPECT_EQ(platform::cut_to_width(sixty_cjk, 79), sixty_cjk.substr(0, 39 * 3));
    EXPECT_EQ(platform::cut_to_width("ab\xe4\xb8\xad"
                                     "cd",
                                     3),
              "ab");
    EXPECT_EQ(platform::cut_to_width("ab\xe4\xb8\xad"
                                     "cd",
                                     4),
              "ab\xe4\xb8\xad");
    EXPECT_EQ(platform::cut_to_width("abc", 10), "abc");
}
