/*
 * Checks the one-line text built from a view hint: the directory or drive in front of the
 * document's name is dropped, then page, band, shift and note are joined by dashes. Both tests run
 * a table of hints, filled field by field in declaration order, and compare whole strings, so a
 * change of wording or order fails here.
 */
#include "platform/monitors/view_status.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewStatus, NamesTheDocumentPagePlaceBandAndShift) {
    // The page's position appears in brackets: 3 with a count of 12 gives (3 of 12), 3 with a
    // count of 0 gives (3), and 13 of 12 is left out.
    const struct {
        platform::view_hint view;
        const char* status;
    } cases[] = {
        {{"doc.dvi", 7, 2, true}, "doc.dvi — page 7 — band 2/3 — shifted"},
        {{"papers/doc.dvi", -12, 1, false}, "doc.dvi — page -12 — band 1/3"},
        {{"c:\\tex\\doc", 0, 3, false}, "doc — page 0 — band 3/3"},
        {{"a:doc.dvi", 30000, 3, true}, "doc.dvi — page 30000 — band 3/3 — shifted"},
        {{"doc.dvi", 7, 2, false, 3, 12}, "doc.dvi — page 7 (3 of 12) — band 2/3"},
        {{"doc.dvi", 7, 2, true, 12, 12}, "doc.dvi — page 7 (12 of 12) — band 2/3 — shifted"},
        {{"doc.dvi", -1, 1, false, 3, 0}, "doc.dvi — page -1 (3) — band 1/3"},      // no postamble read
        {{"doc.dvi", 7, 1, false, 13, 12}, "doc.dvi — page 7 — band 1/3"},          // a count that lies
        {{"doc.dvi", 2, 1, false, 0, 0, "not reloaded: dvipeek: Err-- POST missing at head of postamble"},
         "doc.dvi — page 2 — band 1/3 — not reloaded: dvipeek: Err-- POST missing at head of postamble"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::view_status(c.view), c.status) << c.view.document;
}

// The window's title is this text as it stands: a name from outside, or a note quoting
// one, brings no control and no broken UTF-8 into it.
TEST(ViewStatus, IsOneLineOfWellFormedText) {
    // U+FFFD in UTF-8. It replaces the stray byte ff, and the c3 that has no second byte, while
    // the quote after c3 is kept.
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        platform::view_hint view;
        std::string status;
    } cases[] = {
        {{"a\nb.dvi", 1, 1, false}, "a?b.dvi — page 1 — band 1/3"},
        {{"\t\t\t\t\t\t\t\t\t.dvi", 1, 1, false}, "?????????.dvi — page 1 — band 1/3"},
        {{"\x1b]2;owned\x07\xff.dvi", 1, 1, false}, "?]2;owned?" + fffd + ".dvi — page 1 — band 1/3"},
        {{"doc.dvi", 1, 1, false, 0, 0, "not reloaded: can't find \"x\ny\xc3\""},
         "doc.dvi — page 1 — band 1/3 — not reloaded: can't find \"x?y" + fffd + "\""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::view_status(c.view), c.status) << c.view.document;
}

}  // namespace
