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
