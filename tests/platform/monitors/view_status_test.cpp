#include "platform/monitors/view_status.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewStatus, NamesTheDocumentPageBandAndShift) {
    const struct {
        platform::view_hint view;
        const char* status;
    } cases[] = {
        {{"doc.dvi", 7, 2, true}, "doc.dvi — page 7 — band 2/3 — shifted"},
        {{"papers/doc.dvi", -12, 1, false}, "doc.dvi — page -12 — band 1/3"},
        {{"c:\\tex\\doc", 0, 3, false}, "doc — page 0 — band 3/3"},
        {{"a:doc.dvi", 30000, 3, true}, "doc.dvi — page 30000 — band 3/3 — shifted"},
        {{"doc.dvi", 2, 1, false, "not reloaded: dvipeek: Err-- POST missing at head of postamble"},
         "doc.dvi — page 2 — band 1/3 — not reloaded: dvipeek: Err-- POST missing at head of postamble"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::view_status(c.view), c.status) << c.view.document;
}

}  // namespace
