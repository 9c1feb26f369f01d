// The postamble's fonts as the TeX drive reads them before the previewer does: every
// definition in order, and nothing from a file whose postamble is not whole.
#include <gtest/gtest.h>

#include "platform/files/postamble_fonts.h"
#include "support/dvi_writer.h"

using namespace test_support;
using platform::defined_font;

namespace {

// Gives nullopt when the bytes are refused. The position is checked then too, so a reader that
// stops inside a broken postamble must still go back to 0.
std::optional<std::vector<defined_font>> fonts_of(const std::vector<std::uint8_t>& bytes) {
    const auto in = platform::memory_stream(bytes);
    auto fonts = platform::postamble_fonts(*in);
    EXPECT_EQ(in->tell(), 0) << "left at the start for the previewer";
    return fonts;
}

// Leaves the postamble off so that each test makes its own post call. Font 9 is defined inside the
// page alone and has no place in the expected list.
dvi_writer two_fonts_and_a_page() {
    dvi_writer w;
    w.pre().define({7, 0x01020304, 655360, 655360, "", "ptmr7t"});
    w.define({70000, 5, 786432, 655360, "/area/", "cmr10"});  // the area is not the name
    w.bop(1).fnt_def(1, {9, 0, 1, 2, "", "inpages"}).eop();
    return w;
}

TEST(PostambleFonts, EveryDefinitionInTheFilesOrderWithItsSizes) {
    for (const int trailer : {4, 5, 7}) {
        dvi_writer w = two_fonts_and_a_page();
        w.post(10, 1000, trailer);
        const auto fonts = fonts_of(w.bytes);
        ASSERT_TRUE(fonts) << trailer << " bytes 223";
        EXPECT_EQ(*fonts, (std::vector<defined_font>{{"ptmr7t", 655360, 655360}, {"cmr10", 786432, 655360}}));
    }
}

TEST(PostambleFonts, NoneFromAPostambleThatIsNotWhole) {
    dvi_writer good = two_fonts_and_a_page();
    good.post();
    // Counts back over four bytes 223, the id and the four-byte pointer, so it holds only for a
    // trailer of exactly four 223s.
    const std::size_t q_at = good.bytes.size() - 4 - 1 - 4;  // before the id and four bytes 223
    std::size_t post_at = 0;
    // The pointer is stored high byte first: 0, 0, 1, 44 gives 1 * 256 + 44 = 300.
    for (std::size_t i = 0; i < 4; ++i) post_at = post_at << 8 | good.bytes[q_at + i];
    const std::size_t first_def = post_at + 29;  // its fnt_def4, four bytes of k, twelve, a, l
    ASSERT_EQ(good.bytes[post_at], dvi_op::post);
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> rows;
    const auto with = [&](const char* what, auto change) {
        std::vector<std::uint8_t> bytes = good.bytes;
        change(bytes);
        rows.emplace_back(what, bytes);
    };
    with("empty", [](auto& b) { b.clear(); });
    with("three bytes 223", [](auto& b) { b.pop_back(); });
    with("id 3 in the trailer", [](auto& b) { b[b.size() - 5] = 3; });
    with("a pointer past the end", [](auto& b) { b[b.size() - 9] = 0x7F; });
    with("no post where it points", [&](auto& b) { b[post_at] = dvi_op::nop; });
    with("a nop among the definitions", [&](auto& b) { b[first_def] = dvi_op::nop; });
    // Offset 18 is the name's length byte. 255 reaches beyond the file, since only short names,
    // one more definition and the trailer follow.
    with("a name past the end", [&](auto& b) { b[first_def + 1 + 4 + 12 + 1] = 255; });
    for (const auto& [what, bytes] : rows) EXPECT_FALSE(fonts_of(bytes)) << what;
    // The unchanged bytes must pass, or the refusals above would prove nothing about the changes.
    EXPECT_TRUE(fonts_of(good.bytes));
}

TEST(PostambleFonts, NoDefinitionsIsAnEmptyList) {
    dvi_writer w;
    w.pre().bop(1).eop().post();
    const auto fonts = fonts_of(w.bytes);
    // A whole postamble without fonts gives a list with no elements, which differs from the
    // nullopt of a refused one.
    ASSERT_TRUE(fonts);
    EXPECT_TRUE(fonts->empty());
}

TEST(PostambleFonts, DifferentFontsCountOnePerNameAndSize) {
    const std::vector<defined_font> fonts = {
        {"cmr10", 655360, 655360}, {"cmr10", 655360, 655360},  // defined twice, one PK file
        {"cmr10", 786432, 655360}, {"cmbx10", 655360, 655360}, {"cmr10", 655360, 786432},
    };
    // Both sizes count: swapping 786432 and 655360 makes another font, so five entries less one
    // repeat leave four.
    EXPECT_EQ(platform::different_fonts(fonts), 4);
    EXPECT_EQ(platform::different_fonts({}), 0);
}

}  // namespace
