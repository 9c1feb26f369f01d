/*
 * Checks the decoding of PK rasters from single nybbles up to whole glyphs ready to draw. The
 * first tests feed a pk_decoder directly and look at packed numbers and repeat counts. The others
 * define a font from generated PK bytes and call load_glyph, which reads through the active font
 * file, fills the char's raster and points its image at the bitmap to draw. With revamp on that
 * bitmap is a reduced copy, so tests of the decoded raster switch it off first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "pk/font_table.h"
#include "pk/glyph_raster.h"
#include "pk/open_font_files.h"
#include "pk/pk_test_fonts.h"
#include "support/pk_writer.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

using rows_t = std::vector<std::string>;

// A decoder of the nybbles, as of a raster.
struct nybble_source {
    // The stream must be declared before the decoder, because members are initialized in this
    // order and the decoder is built from *stream.
    std::unique_ptr<platform::stream> stream;
    pk_decoder decoder;
    nybble_source(const std::vector<int>& nybbles, int dyn_f)
        : stream(platform::memory_stream(nybble_raster(nybbles))),
          decoder{*stream, static_cast<std::int16_t>(dyn_f)} {}
};

TEST(GlyphRaster, PackedNumbersTakeOneTwoOrManyNybbles) {
    struct row {
        int dyn_f;
        std::vector<int> nybbles;
        int value;
    };
    // With dyn_f 8, nybbles 1 to 8 are the number itself. 9 to 13 start a pair: 13, 15 is (13 - 9)
    // * 16 + 15 + 9 = 88. Leading zeros tell how many more digits follow: 0, 1, 0 is hexadecimal
    // 10, or 16, plus 73, which gives 89 and carries on where the pairs stop. In the same way 0,
    // 0, 0, 9, 11, 15, 7 is 39927 + 73 = 40000.
    const std::vector<row> rows = {
        {8, {5}, 5},
        {8, {8}, 8},
        {8, {9, 3}, 12},
        {8, {13, 15}, 88},
        {8, {0, 1, 0}, 89},
        {8, {0, 1, 2}, 91},
        {8, {0, 0, 1, 0, 0}, 329},
        {0, {1, 0}, 1},
        {13, {13}, 13},
        {13, {0, 1, 0}, 14},
        {0, {13, 15}, 208},
        {8, {0, 0, 0, 8, 0, 0, 0}, 32841},
        {8, {0, 0, 0, 9, 11, 15, 7}, 40000},
        // Past 32 bits the value is held at the largest; every nybble is still read.
        {0, {0, 0, 0, 0, 0, 0, 0, 7, 15, 15, 15, 15, 15, 15, 15}, INT32_MAX},
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, INT32_MAX},
    };
    for (const row& r : rows) {
        test_machine m;
        auto nybbles = r.nybbles;
        nybbles.push_back(7);  // shows where the number ends
        nybble_source source(nybbles, r.dyn_f);
        EXPECT_EQ(packed_number(source.decoder), r.value) << "dyn_f " << r.dyn_f;
        EXPECT_EQ(next_nybble(source.decoder), 7) << "dyn_f " << r.dyn_f << ", value " << r.value;
        // A number without a nybble 14 or 15 in front must leave the repeat count alone.
        EXPECT_EQ(source.decoder.repeat_count, 0);
    }
}

TEST(GlyphRaster, RepeatCountsComeBeforeTheNumberTheyPrecede) {
    struct row {
        std::vector<int> nybbles;
        int value, repeat_count;
    };
    // 15 stands for a repeat count of 1, and 14 is followed by the count as a packed number. In
    // 14, 10, 4, 6 the count is (10 - 9) * 16 + 4 + 9 = 29 and the run after it is 6.
    const std::vector<row> rows = {
        {{15, 6}, 6, 1},           {{14, 3, 6}, 6, 3},
        {{14, 10, 4, 6}, 6, 29},                            // a repeat count of two nybbles
        {{14, 14, 2, 3, 6}, 6, 3},                          // a repeat count inside a repeat count
        {{14, 15, 4, 6}, 6, 4},    {{15, 14, 5, 6}, 6, 5},  // the later count replaces the earlier
    };
    for (const row& r : rows) {
        test_machine m;
        nybble_source source(r.nybbles, 8);
        EXPECT_EQ(packed_number(source.decoder), r.value);
        EXPECT_EQ(source.decoder.repeat_count, r.repeat_count);
    }
}

// Defines a font of the given glyphs (revamp off) and loads the glyph of code cc.
char_entry& loaded_glyph(test_machine& m, const std::vector<pk_char>& chars, int cc) {
    // With revamp off the image to draw is the decoded raster itself, which the tests then
    // compare.
    settings.revamp_on = false;
    font_entry& f = define_test_font(m, 1, "glyphs", pk_font(chars));
    char_entry& g = f.glyphs->chars[cc];
    EXPECT_EQ(load_glyph(g), &g.image);
    return g;
}

// Takes the raster bytes as they are, so a test can fix the exact encoding instead of having the
// shape encoded for it.
pk_char raw_char(int cc, int dyn_f, bool turn_on, int w, int h, std::vector<std::uint8_t> raster) {
    pk_char c;
    c.cc = static_cast<std::uint32_t>(cc);
    c.dyn_f = dyn_f;
    c.turn_on = turn_on;
    c.w = static_cast<std::uint32_t>(w);
    c.h = static_cast<std::uint32_t>(h);
    c.raster = std::move(raster);
    return c;
}

TEST(GlyphRaster, RunsWithARepeatCountDecodeRowByRow) {
    test_machine m;
    // Nybbles 2, 15, 6, 2, 10, 10: white 2, repeat 1, black 6, white 2, black 10, white 10.
    const char_entry& g = loaded_glyph(m, {raw_char(7, 10, false, 10, 4, {0x2F, 0x62, 0xAA})}, 7);
    // A row of 10 pixels takes two bytes. White 2, black 6 and white 2 give 0x3F, 0x00. The repeat
    // count, though read in the middle of that row, copies it once the row is complete. Black 10
    // is 0xFF, 0xC0, with the six fill bits clear.
    const std::vector<std::uint8_t> expected = {0x3F, 0x00, 0x3F, 0x00, 0xFF, 0xC0, 0x00, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(g.raster, g.raster + 8), expected);
    EXPECT_EQ(g.image.bitmap, g.raster);
    EXPECT_EQ(g.loaded, 1);
}

// Runs and repeat counts of more than 32767 pixels or rows, as large glyphs made at high
// magnification carry them.
TEST(GlyphRaster, RunsAndRepeatCountsPastSixteenBitsDecode) {
    test_machine m;
    const rows_t black(200, std::string(200, '*'));  // one black run of 40,000
    const char_entry& g = loaded_glyph(m, {glyph_char(65, black, 8)}, 65);
    // 200 pixels are 25 whole bytes, so there are no fill bits and every byte must be 0xFF.
    EXPECT_EQ(std::vector<std::uint8_t>(g.raster, g.raster + bitmap_bytes(200, 200)),
              std::vector<std::uint8_t>(bitmap_bytes(200, 200), 0xFF));

    test_machine n;
    // A column of 40,000 rows: black 1 repeated 39,999 times.
    std::vector<int> nybbles = {14};
    // The count 39999 is itself a packed number of several nybbles after the 14. The final 1 is
    // the single black pixel that makes up the repeated row.
    for (int nybble : packed_nybbles(39999, 8)) nybbles.push_back(nybble);
    nybbles.push_back(1);
    const char_entry& column = loaded_glyph(n, {raw_char(66, 8, true, 1, 40000, nybble_raster(nybbles))}, 66);
    EXPECT_EQ(std::vector<std::uint8_t>(column.raster, column.raster + 40000),
              std::vector<std::uint8_t>(40000, 0x80));
}

TEST(GlyphRaster, APlainBitmapRunsOnAcrossRowEnds) {
    test_machine m;
    // 0xB8 is 10111000 in binary. The first row takes 101 and the second goes on in the same byte
    // with 110, so they become 0xA0 and 0xC0, each starting a byte of its own.
    const char_entry& g = loaded_glyph(m, {raw_char(7, 14, false, 3, 2, {0xB8})}, 7);
    EXPECT_EQ(g.raster[0], 0xA0);
    EXPECT_EQ(g.raster[1], 0xC0);
}

TEST(GlyphRaster, ABlackRowRunsThroughItsRepeatsAndLeavesTheFillBitsClear) {
    test_machine m;
    // Black 2 with the repeat count 2 in the first row, white 4, black 2.
    const char_entry& g = loaded_glyph(m, {raw_char(7, 12, true, 4, 4, {0x2E, 0x24, 0x20})}, 7);
    EXPECT_EQ(glyph_rows(g.raster, 4, 4), (rows_t{"**..", "**..", "**..", "..**"}));
    EXPECT_EQ(std::vector<std::uint8_t>(g.raster, g.raster + 4),
              (std::vector<std::uint8_t>{0xC0, 0xC0, 0xC0, 0x30}));
}

// The same asymmetric glyph in every encoding decodes to the same bitmap.
TEST(GlyphRaster, EveryEncodingOfAGlyphDecodesAlike) {
    // The widths fall short of a byte, go just past one or two bytes, or fill five exactly, and
    // the rows include all black, all white and alternating pixels.
    const rows_t shapes[] = {
        {"*********..", "*..........", "*******....", "*..........", "*.........*"},
        {"*", "."},
        {"........*", "*********", "........."},
        {std::string(17, '*'), std::string(17, '.'), "*...............*", std::string(17, '*')},
        {"..*.*.*.*.*.*.*.*.*.*.*.*.*.*.*.*.*.*.*.", std::string(40, '.')},
    };
    for (const rows_t& shape : shapes) {
        // 0 to 13 are the packed encodings and 14 is the plain bitmap.
        for (int dyn_f = 0; dyn_f <= 14; ++dyn_f) {
            test_machine m;
            const char_entry& g = loaded_glyph(m, {glyph_char(65, shape, dyn_f)}, 65);
            const auto w = static_cast<int>(shape.front().size());
            EXPECT_EQ(glyph_rows(g.raster, w, static_cast<int>(shape.size())), shape) << "dyn_f " << dyn_f;
            // Comparing whole bytes also covers the fill bits to the right of the last pixel.
            EXPECT_EQ(std::vector<std::uint8_t>(g.raster, g.raster + bitmap_bytes(g.width, g.height)),
                      glyph_bytes(shape))
                << "dyn_f " << dyn_f;
        }
    }
}

TEST(GlyphRaster, AnEmptyGlyphReadsNoRaster) {
    // Height 0 is tried as a bitmap and as packed runs, since the two are read in different ways.
    for (int dyn_f : {14, 5}) {
        test_machine m;
        pk_writer w;
        w.pre().packet(raw_char(1, dyn_f, true, 5, 0, {}));
        w.post();
        settings.revamp_on = false;
        font_entry& f = define_test_font(m, 1, "empty", w.bytes);
        char_entry& g = f.glyphs->chars[1];
        EXPECT_EQ(load_glyph(g), &g.image);
        EXPECT_EQ(g.loaded, 1);
        // The bitmap pointer must be set even with no rows, because null is how a char that is not
        // there shows.
        EXPECT_NE(g.image.bitmap, nullptr);
        // The stream stands at the start of the raster, so the loader went there but read nothing.
        EXPECT_EQ(pk_files.pk_stream->tell(), w.raster_starts[0]);
    }
}

TEST(GlyphRaster, ACodeTheFileLacksLoadsNothing) {
    test_machine m;
    font_entry& f = define_test_font(m, 1, "lacks", pk_font({glyph_char(1, {"*"})}));
    // Taken before the call, to show that a missing char does not even move the file position.
    const std::int32_t position = pk_files.pk_stream->tell();
    fonts.cur_font = &f;
    EXPECT_EQ(load_glyph(f.glyphs->chars[2]), nullptr);
    EXPECT_EQ(f.glyphs->chars[2].loaded, 0);
    EXPECT_EQ(f.glyphs->chars[2].image.bitmap, nullptr);
    EXPECT_EQ(f.glyphs->chars[2].raster_ref, no_raster);
    EXPECT_EQ(pk_files.pk_stream->tell(), position);
}

TEST(GlyphRaster, LoadingAGlyphOfAnotherFontMakesItsFileActive) {
    test_machine m;
    settings.revamp_on = false;
    font_entry& a = define_test_font(m, 1, "a", pk_font({glyph_char(1, {"*.", ".*"})}));
    // Defining b makes its file the active one, so loading from a has to switch back. The two
    // glyphs are mirror images, so reading the wrong file shows in the rows.
    font_entry& b = define_test_font(m, 2, "b", pk_font({glyph_char(1, {".*", "*."})}));
    ASSERT_EQ(pk_files.pk_font, &b);
    // load_glyph is given only the char, so the font it belongs to must be made current first.
    fonts.cur_font = &a;
    ASSERT_NE(load_glyph(a.glyphs->chars[1]), nullptr);
    EXPECT_EQ(pk_files.pk_font, &a);
    EXPECT_EQ(pk_files.pk_stream, a.pk_stream);
    EXPECT_EQ(glyph_rows(a.glyphs->chars[1].raster, 2, 2), (rows_t{"*.", ".*"}));
    fonts.cur_font = &b;
    ASSERT_NE(load_glyph(b.glyphs->chars[1]), nullptr);
    EXPECT_EQ(glyph_rows(b.glyphs->chars[1].raster, 2, 2), (rows_t{".*", "*."}));
}

TEST(GlyphRaster, WithRevampOnTheReducedGlyphIsTheOneToDraw) {
    test_machine m;
    const rows_t shape = {"**..", "*...", "....", "..**"};
    // The arguments after the shape are the plain bitmap encoding and the offsets 1 and 2, which
    // the directory entry must still hold after the reduction.
    font_entry& f = define_test_font(m, 1, "reduced", pk_font({glyph_char(3, shape, 14, 1, 2)}));
    char_entry& g = f.glyphs->chars[3];
    ASSERT_EQ(load_glyph(g), &g.image);
    // The decoded and the reduced glyph have separate buffers, and drawing follows image.bitmap to
    // the reduced one.
    EXPECT_EQ(g.image.bitmap, g.small_raster);
    EXPECT_EQ(glyph_rows(g.raster, 4, 4), shape);  // the decoded glyph is kept as it was
    EXPECT_EQ(g.image.width, 2);
    EXPECT_EQ(g.image.height, 2);
    EXPECT_EQ(g.image.x_offset, 1);
    EXPECT_EQ(g.image.y_offset, 1);
    // What the directory says stays as it said it.
    EXPECT_EQ(g.width, 4);
    EXPECT_EQ(g.height, 4);
    EXPECT_EQ(g.x_offset, 1);
    EXPECT_EQ(g.y_offset, 2);
    // The 4 by 4 shape has come down to 2 by 2 with its black parts still in opposite corners, so
    // a reduction that mirrors the glyph would fail.
    EXPECT_EQ(glyph_rows(g.small_raster, 2, 2), (rows_t{"*.", ".*"}));
}

}  // namespace
