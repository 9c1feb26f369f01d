/*
 * Checks the list of font records and the glyph tables kept beside it. New records go in at the
 * head and become current, and select_font searches from there, so a later definition hides an
 * earlier one of the same number. Glyph tables are found by the path of their PK file and are
 * attached to a record separately, which is why a record can exist without one.
 */
#include <gtest/gtest.h>

#include "pk/font_table.h"
#include "pk/pk_test_fonts.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

// Sets only the number, which is all that select_font compares. The glyphs pointer stays null.
font_entry& font_numbered(std::int32_t k) {
    font_entry& f = add_font_entry();
    f.k = k;
    return f;
}

TEST(FontTable, NewRecordsGoToTheHeadWithEveryCharEmpty) {
    test_machine m;
    font_entry& first = font_numbered(1);
    font_entry& second = font_numbered(2);
    EXPECT_EQ(fonts.font_list, &second);
    EXPECT_EQ(second.next, &first);
    EXPECT_EQ(first.next, nullptr);
    EXPECT_EQ(fonts.cur_font, &second);
    EXPECT_EQ(second.glyphs, nullptr);  // until its PK file's directory is read
    for (const glyph_image* drawn : second.drawn) EXPECT_EQ(drawn, nullptr);
    const pk_glyphs& glyphs = add_glyphs("d:\\fonts\\240\\x.pk");
    EXPECT_EQ(known_glyphs("d:\\fonts\\240\\x.pk"), &glyphs);
    EXPECT_EQ(known_glyphs("d:\\fonts\\240\\y.pk"), nullptr);
    for (const char_entry& c : glyphs.chars) {
        EXPECT_EQ(c.width, 0);
        EXPECT_EQ(c.height, 0);
        EXPECT_EQ(c.x_offset, 0);
        EXPECT_EQ(c.y_offset, 0);
        EXPECT_EQ(c.loaded, 0);
        // -1 marks a code for which the file has no raster. Zero would not do, as it could be
        // taken for a position in the file.
        EXPECT_EQ(c.raster_ref, -1);
        EXPECT_EQ(c.tfm, 0);
        EXPECT_EQ(c.image.bitmap, nullptr);
    }
}

TEST(FontTable, SelectFontFindsTheLaterOfTwoDefinitionsAndComparesAll32Bits) {
    test_machine m;
    font_entry& five = font_numbered(5);
    // 65541 is 65536 + 5, so it equals 5 in its low 16 bits. A comparison cut to 16 bits would
    // confuse the two.
    font_entry& big = font_numbered(65541);
    font_entry& negative = font_numbered(-2);
    font_entry& five_again = font_numbered(5);
    select_font(65541);
    EXPECT_EQ(fonts.cur_font, &big);
    select_font(-2);
    EXPECT_EQ(fonts.cur_font, &negative);
    select_font(5);
    EXPECT_EQ(fonts.cur_font, &five_again);
    EXPECT_NE(fonts.cur_font, &five);
}

TEST(FontTable, SelectingAnUndefinedFontEndsTheProgramWithItsNumber) {
    struct row {
        std::int32_t k;
        const char* message;
    };
    // 131077 is 2 * 65536 + 5 and matches both defined fonts in its low 16 bits, yet it must count
    // as undefined. The message must carry the full signed number.
    for (const row r : {row{6, "font 6 undefined"}, row{-65536, "font -65536 undefined"},
                        row{65541 + 65536, "font 131077 undefined"}}) {
        test_machine m;
        font_numbered(5);
        font_numbered(65541);
        EXPECT_EQ(m.run_to_end([&] { select_font(r.k); }), 1);
        EXPECT_EQ(m.recording.err, nameless_error_text(r.message));
    }
}

TEST(FontTable, CharCodeOfAnEntryIsItsIndex) {
    test_machine m;
    font_entry& f = add_font_entry();
    // An entry outside the font's table has no code, with or without a table to compare it to.
    const char_entry loose;
    EXPECT_EQ(char_code(f, loose), -1);  // a font without glyphs yet
    f.glyphs = &add_glyphs("f.pk");
    EXPECT_EQ(char_code(f, f.glyphs->chars[0]), 0);
    EXPECT_EQ(char_code(f, f.glyphs->chars[200]), 200);
    EXPECT_EQ(char_code(f, f.glyphs->chars[255]), 255);
    EXPECT_EQ(char_code(f, loose), -1);
}

}  // namespace
