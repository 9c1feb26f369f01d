// The font files of a TeX installation that the TeX drive reads itself: font map lines,
// encoding files and TFM files, whole and damaged.
#include <gtest/gtest.h>

#include "platform/files/font_map.h"
#include "platform/files/tfm_file.h"
#include "support/pk_writer.h"

namespace {

// The ec-lmr1 line comes before ec-lmr10, so a search by prefix would stop at the wrong line.
// ec-lmr10 comes again at the end with second.pfb, so a search that kept the last match would
// show.
const char* const map =
    "% comment: ec-lmr10 Wrong <wrong.pfb\n"
    "ec-lmr1 LMRoman1 <lmr1.pfb\n"
    "ec-lmr10 LMRoman10-Regular \" enclmec ReEncodeFont \" <lm-ec.enc <lmr10.pfb\n"
    "ptmro8r NimbusRomNo9L-Regu \" .167 SlantFont TeXBase1Encoding ReEncodeFont \" <8r.enc <utmr8a.pfb\n"
    "pplrre8r Palatino \"1.2 ExtendFont\"<[8r.enc << uplr8a.pfb\n"
    "cmr10 CMR10 <cmr10.pfb\n"
    "psyr Symbol\n"
    "ec-lmr10 Second <second.pfb\n";

TEST(FontMap, TheFirstLineOfTheNameGivesItsFilesSlantAndExtension) {
    struct expected_line {
        const char* name;
        std::string font_file, encoding_file;
        double slant, extend;
    };
    // A line without an encoding gives an empty encoding_file, and one without PostScript
    // instructions gives slant 0 and extend 1. psyr names no file at all, yet its line is still
    // found.
    for (const expected_line& e :
         {expected_line{"ec-lmr10", "lmr10.pfb", "lm-ec.enc", 0, 1},
          expected_line{"ec-lmr1", "lmr1.pfb", "", 0, 1},
          expected_line{"ptmro8r", "utmr8a.pfb", "8r.enc", 0.167, 1},
          expected_line{"pplrre8r", "uplr8a.pfb", "8r.enc", 0, 1.2},
          expected_line{"cmr10", "cmr10.pfb", "", 0, 1}, expected_line{"psyr", "", "", 0, 1}}) {
        const auto line = platform::font_map_line_for(map, e.name);
        ASSERT_TRUE(line) << e.name;
        EXPECT_EQ(line->tfm_name, e.name);
        EXPECT_EQ(line->font_file, e.font_file) << e.name;
        EXPECT_EQ(line->encoding_file, e.encoding_file) << e.name;
        EXPECT_DOUBLE_EQ(line->slant, e.slant) << e.name;
        EXPECT_DOUBLE_EQ(line->extend, e.extend) << e.name;
    }
    // A bare prefix of listed names finds nothing, and neither does the first word after the % of
    // a comment.
    EXPECT_FALSE(platform::font_map_line_for(map, "ec-lmr"));
    EXPECT_FALSE(platform::font_map_line_for(map, "comment:"));
}

TEST(EncodingFile, NamesTheGlyphsOfAll256CodesAndRefusesOtherCounts) {
    // The slashed words in the comments and the array's own name before the bracket must stay out
    // of the count, or the 256 names below would be refused as too many.
    std::string text = "% /NotAName in a comment\n/TestEncoding [ % and here /Neither\n";
    for (int code = 0; code < 256; ++code) text += "/g" + std::to_string(code) + (code % 8 == 7 ? "\n" : " ");
    const platform::encoding_reading read = platform::read_encoding(text + "] def\n");
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.names[0], "g0");
    EXPECT_EQ(read.names[65], "g65");
    EXPECT_EQ(read.names[255], "g255");
    EXPECT_EQ(platform::read_encoding(text + "/g256 ] def\n").problem,
              "the encoding names 257 glyphs, not 256");
    // All 256 names are there, but without the closing bracket the file counts as cut off.
    EXPECT_EQ(platform::read_encoding(text).problem, "the encoding's array of glyph names does not end");
}

// A TFM file of two characters, 'A' (width 0.75, height 0.5) and 'C' (width 0.5, height
// 0.5), and no 'B' between them; lengths as a TFM file has them.
std::vector<std::uint8_t> tfm_bytes(unsigned lf_change = 0) {
    test_support::pk_writer w;  // a big-endian writer
    const unsigned lh = 2, bc = 'A', ec = 'C', nw = 3, nh = 2, nd = 1, ni = 1;
    // In words of four bytes: 6 for the twelve lengths, 2 of header, 3 characters, then 3 + 2 + 1
    // + 1 of tables, 18 in all or 72 bytes.
    const unsigned lf = 6 + lh + (ec - bc + 1) + nw + nh + nd + ni;
    // lf_change alters only the stated length, not the bytes that follow. With 1 the file claims
    // 19 words while its tables add up to 18.
    for (const unsigned n : {lf + lf_change, lh, bc, ec, nw, nh, nd, ni, 0u, 0u, 0u, 0u}) w.u(2, n);
    w.u(4, 0x12345678).u(4, 10u << 20);           // checksum, design size 10 pt
    // The first byte is the width index and the high half of the second the height index: A has
    // width 1 and height 1, C width 2 and height 1. Width index 0 means that the character does
    // not exist.
    w.u(4, 0x01100000).u(4, 0).u(4, 0x02100000);  // A, no B, C
    // Fixed point with 20 fractional bits, in units of the design size: C0000h / 100000h = 0.75.
    w.u(4, 0).u(4, 0xC0000).u(4, 0x80000);        // widths: 0, 0.75, 0.5
    w.u(4, 0).u(4, 0x80000);                      // heights: 0, 0.5
    w.u(4, 0).u(4, 0);                            // depth, italic correction
    return w.bytes;
}

TEST(TfmFile, GivesChecksumDesignSizeAndEachCharactersWidthAndHeight) {
    const platform::tfm_reading read = platform::read_tfm(tfm_bytes());
    ASSERT_EQ(read.problem, "");
    EXPECT_EQ(read.metrics.checksum, 0x12345678u);
    EXPECT_EQ(read.metrics.design_size, 10 << 20);
    EXPECT_TRUE(read.metrics.characters['A'].exists);
    EXPECT_EQ(read.metrics.characters['A'].width, 0xC0000);
    EXPECT_EQ(read.metrics.characters['A'].height, 0x80000);
    EXPECT_FALSE(read.metrics.characters['B'].exists);
    EXPECT_EQ(read.metrics.characters['C'].width, 0x80000);
    // D lies past ec, so the table must answer for codes outside the file's range too.
    EXPECT_FALSE(read.metrics.characters['D'].exists);
}

TEST(TfmFile, ADamagedFileIsRefusedWithItsReason) {
    std::vector<std::uint8_t> short_file = tfm_bytes();
    short_file.resize(short_file.size() - 4);
    std::vector<std::uint8_t> outside = tfm_bytes();
    // 24 bytes of lengths, 8 of header and 8 for A and B lead to byte 40, the first of C's word.
    outside[24 + 8 + 8] = 7;  // C's width index past the three widths
    std::vector<std::uint8_t> backwards = tfm_bytes();
    // The low byte of bc, since lengths are big-endian. The sum of the lengths no longer fits
    // either, but the reversed range is the reason expected.
    backwards[5] = 'Z';  // bc after ec
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
        {{1, 2, 3}, "shorter than its header"},
        {short_file, "shorter than its lengths say"},
        {tfm_bytes(1), "its table lengths do not add up"},
        {outside, "a character's index lies outside its tables"},
        {backwards, "its character codes run backwards"},
    };
    for (const auto& [bytes, problem] : cases)
        EXPECT_EQ(platform::read_tfm(bytes).problem, "damaged TFM file: " + problem);
}

}  // namespace
