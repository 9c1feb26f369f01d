/*
 * Checks how a glyph is shrunk by two across and three down. The helper turns rows of stars and
 * dots into a char_entry, stores the threshold in the shared settings and calls revamp; counts_of
 * repeats that at six thresholds to recover how many black pixels fell into a cell. The tests hold
 * a test_machine while they do this, then compare size, offsets, cells and packed bytes with
 * worked values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "pk/font_table.h"
#include "pk/pk_test_fonts.h"
#include "pk/revamp.h"
#include "support/pk_writer.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

using rows_t = std::vector<std::string>;

struct glyph_source {
    rows_t rows;
    std::int16_t x_offset, y_offset;
};

// The reduced glyph; its bitmap is the entry's small_raster.
glyph_image reduced(const glyph_source& source, std::vector<std::uint8_t>& bitmap, int threshold) {
    // The vector belongs to the caller, so raster points at bytes that outlive this call and a
    // test can compare them with the source afterwards.
    bitmap = glyph_bytes(source.rows);
    char_entry g;
    // front() must not be called on an empty vector, hence the test for a glyph without rows.
    g.width = static_cast<std::uint16_t>(source.rows.empty() ? 0 : source.rows.front().size());
    g.height = static_cast<std::uint16_t>(source.rows.size());
    g.x_offset = source.x_offset;
    g.y_offset = source.y_offset;
    g.raster = bitmap.data();
    settings.revamp_threshold = static_cast<std::int16_t>(threshold);
    const glyph_image image = revamp(g, 'A');
    EXPECT_EQ(image.bitmap, g.small_raster);
    return image;
}

// The black source pixels counted in each reduced cell, found as the highest threshold
// that still makes the cell black.
std::vector<int> counts_of(const glyph_source& source) {
    std::vector<int> counts;
    // A reduced cell covers 2 by 3 source pixels, so 6 is the highest count there can be.
    for (int threshold = 1; threshold <= 6; ++threshold) {
        std::vector<std::uint8_t> bitmap;
        const glyph_image g = reduced(source, bitmap, threshold);
        const rows_t rows = glyph_rows(g.bitmap, g.width, g.height);
        // The first pass fills the vector with zeros and later passes leave it as it is; a cell
        // that is white even at threshold 1 thus keeps the count 0.
        counts.resize(static_cast<std::size_t>(g.width) * g.height);
        for (std::size_t cell = 0; cell < counts.size(); ++cell) {
            if (rows[cell / g.width][cell % g.width] == '*') counts[cell] = threshold;
        }
    }
    return counts;
}

TEST(Revamp, TheReferenceRowBeginsAGroupOfThreeRows) {
    struct row {
        glyph_source source;
        int width, height, y_offset;
        std::vector<int> counts;
    };
    const rows_t black_4x3 = {"****", "****", "****"};
    // Groups are laid out from row y_offset up and down. With y_offset -1 the first group is rows
    // -1 to 1 and holds two black rows, 4 pixels a cell, and the next holds row 2 alone, 2 pixels
    // a cell. With 7 the groups above row 7 are 4 to 6, 1 to 3 and -2 to 0, so the top one has a
    // single black row and begins three groups up.
    const std::vector<row> rows = {
        {{{"**..", "*...", "....", "..**"}, 1, 2}, 2, 2, 1, {3, 0, 0, 2}},
        {{black_4x3, 0, 3}, 2, 1, 1, {6, 6}},  // standing on its baseline
        {{black_4x3, 0, -1}, 2, 2, 0, {4, 4, 2, 2}},
        {{black_4x3, 0, 7}, 2, 2, 3, {2, 2, 4, 4}},  // well above the baseline
        {{black_4x3, 0, -6}, 2, 3, -2, {6, 6, 0, 0, 0, 0}},
        {{{"***", "***", "***"}, 0, 0}, 2, 1, 0, {6, 3}},
        {{{"*.*.*", ".*.*."}, 0, 2}, 3, 1, 1, {2, 2, 1}},
    };
    for (const row& r : rows) {
        test_machine m;
        std::vector<std::uint8_t> bitmap;
        const glyph_image g = reduced(r.source, bitmap, 2);
        EXPECT_EQ(g.width, r.width) << "y_offset " << r.source.y_offset;
        EXPECT_EQ(g.height, r.height) << "y_offset " << r.source.y_offset;
        EXPECT_EQ(g.y_offset, r.y_offset) << "y_offset " << r.source.y_offset;
        EXPECT_EQ(counts_of(r.source), r.counts) << "y_offset " << r.source.y_offset;
        EXPECT_EQ(bitmap, glyph_bytes(r.source.rows));  // the source is left alone
    }
}

TEST(Revamp, TheThresholdDecidesWhichCellsAreBlack) {
    const glyph_source source{{"**..", "*...", "....", "..**"}, 1, 2};
    struct row {
        int threshold;
        std::vector<std::uint8_t> bytes;
    };
    // The cell counts are 3, 0 over 0, 2, and a cell is black when its count reaches the
    // threshold. At 2 that gives the rows 10 and 01, packed from bit 7 down as 80h and 40h; at 3
    // the cell counting 2 drops out.
    for (const row& r : {row{0, {0xC0, 0xC0}}, row{1, {0x80, 0x40}}, row{2, {0x80, 0x40}},
                         row{3, {0x80, 0x00}}, row{4, {0x00, 0x00}}}) {
        test_machine m;
        std::vector<std::uint8_t> bitmap;
        const glyph_image g = reduced(source, bitmap, r.threshold);
        EXPECT_EQ(std::vector<std::uint8_t>(g.bitmap, g.bitmap + 2), r.bytes)
            << "threshold " << r.threshold;
    }
}

TEST(Revamp, ThresholdZeroBlackensTheWholeReducedBox) {
    test_machine m;
    std::vector<std::uint8_t> bitmap;
    // A count of 0 reaches a threshold of 0, so even cells with no source pixel under them turn
    // black, among them the two lower rows that this y_offset adds.
    const glyph_image g = reduced({{"....", "....", "...."}, 0, -6}, bitmap, 0);
    EXPECT_EQ(glyph_rows(g.bitmap, g.width, g.height), (rows_t{"**", "**", "**"}));
}

TEST(Revamp, OffsetsAcrossAreHalvedRoundingUp) {
    struct row {
        std::int16_t x_offset, reduced;
    };
    // The pairs agree with (x_offset + 1) / 2 in C++ division, which cuts toward zero: 5 gives 6 /
    // 2 = 3, and -4 gives -3 / 2 = -1.
    for (const row r : {row{5, 3}, row{4, 2}, row{0, 0}, row{-3, -1}, row{-4, -1}, row{-1, 0}}) {
        test_machine m;
        std::vector<std::uint8_t> bitmap;
        EXPECT_EQ(reduced({{"**", "**"}, r.x_offset, 1}, bitmap, 2).x_offset, r.reduced) << r.x_offset;
    }
}

TEST(Revamp, AnEmptyGlyphGivesAnEmptyReducedGlyph) {
    test_machine m;
    std::vector<std::uint8_t> bitmap;
    const glyph_image g = reduced({{}, 3, 0}, bitmap, 2);
    EXPECT_EQ(g.width, 0);
    EXPECT_EQ(g.height, 0);
    EXPECT_NE(g.bitmap, nullptr);
}

TEST(Revamp, TheReducedGlyphOfAWideBlackBarIsBlackToItsLastColumn) {
    test_machine m;
    std::vector<std::uint8_t> bitmap;
    const glyph_image g =
        reduced({{std::string(19, '*'), std::string(19, '*'), std::string(19, '*')}, 0, 3}, bitmap, 2);
    // Nineteen columns make ten cells; the last covers one source column of three black pixels,
    // which still reaches the threshold of 2.
    ASSERT_EQ(g.width, 10);
    EXPECT_EQ(g.bitmap[0], 0xFF);
    EXPECT_EQ(g.bitmap[1], 0xC0);  // the fill bits after column 10 stay clear
}

}  // namespace
