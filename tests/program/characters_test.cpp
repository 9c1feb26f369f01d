// Characters on the screen: where glyphs land, which are left out, what set and put do.
#include <gtest/gtest.h>

#include <functional>

#include "support/dvi_writer.h"
#include "support/pk_writer.h"
#include "support/program_run.h"

using namespace test_support;

namespace {

const std::vector<std::string> letter_f = {
    "*****", "*....", "****.", "*....", "*....",
};
const std::vector<std::string> block10 = std::vector<std::string>(10, "**********");
constexpr std::int32_t tfm_20_pixels = 1263008;  // 20 pixels at 10 points

std::vector<std::uint8_t> test_font() {
    pk_writer pk;
    pk.pre();
    pk.packet(glyph_char('F', letter_f, 14, 0, 5, tfm_20_pixels));
    pk.packet(glyph_char('B', block10, 7, 0, 0, tfm_20_pixels));
    pk.packet(glyph_char('W', {"*..*", "*..*"}, 14, 0, 2, 0));
    return pk.post().bytes;
}

struct outcome {
    int status;
    std::string err;
    std::vector<std::uint8_t> frame;
};

outcome run_page(const std::function<void(dvi_writer&)>& body, std::vector<std::string> args = {"-s"}) {
    dvi_writer w;
    w.pre().define(font10(0, "test")).bop(1).fnt_num(0);
    body(w);
    w.eop().post();
    test_machine m;
    m.input.env["FONTDIR"] = "fonts/";
    m.input.files["doc.dvi"] = w.bytes;
    m.input.files["fonts/120\\test.pk"] = test_font();
    m.input.files["fonts/240\\test.pk"] = test_font();
    m.input.keys = {'q'};
    args.push_back("doc");
    const int status = run_program(m, args);
    return {status, m.recording.err,
            m.recording.frames.empty() ? std::vector<std::uint8_t>{} : m.recording.frames[0]};
}

int lit_count(const std::vector<std::uint8_t>& frame) {
    int n = 0;
    for (int y = 0; y < 348; ++y) n += lit_in_row(frame, y);
    return n;
}

TEST(Characters, GlyphLandsAtItsOffsets) {
    // The F stands on the baseline at page pixel (30, 100): rows 167 to 171 of the screen.
    const auto o = run_page([](dvi_writer& w) { w.right(30 * h_unit).down(100 * v_unit).set_char('F'); });
    ASSERT_EQ(o.status, 1) << o.err;
    for (int r = 0; r < 5; ++r) {
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(frame_lit(o.frame, 30 + k, 167 + r), letter_f[r][k] == '*') << r << "," << k;
        }
    }
    EXPECT_EQ(lit_count(o.frame), 12);
}

TEST(Characters, GlyphsCrossingTheTopOrBottomAreLeftOutWhole) {
    // With y_offset 0, the top row of the 10-row block is at screen row vv + 72.
    struct row {
        int vv;
        int lit;
    };
    for (const auto& r : {row{265, 100}, row{266, 0}, row{-72, 100}, row{-73, 0}}) {
        const auto o = run_page([&](dvi_writer& w) { w.down(r.vv * v_unit).set_char('B'); });
        EXPECT_EQ(lit_count(o.frame), r.lit) << "vv " << r.vv;
    }
}

TEST(Characters, ColumnsOffTheRightEdgeAreDropped) {
    const auto o = run_page([](dvi_writer& w) { w.right(715 * h_unit).down(50 * v_unit).set_char('B'); });
    EXPECT_EQ(lit_in_row(o.frame, 122), 5);
    EXPECT_TRUE(frame_lit(o.frame, 715, 122));
    EXPECT_TRUE(frame_lit(o.frame, 719, 122));
}

TEST(Characters, SetAdvancesAndPutDoesNot) {
    const auto o = run_page(
        [](dvi_writer& w) { w.down(50 * v_unit).set(1, 'B').put(1, 'B').set_char('B').set(2, 'B'); });
    // Blocks at columns 0, 20 (put and set at the same place) and 40.
    EXPECT_EQ(lit_in_row(o.frame, 122), 30);
    EXPECT_TRUE(frame_lit(o.frame, 49, 122));
    EXPECT_FALSE(frame_lit(o.frame, 19, 122) && frame_lit(o.frame, 50, 122));
}

TEST(Characters, WhiteGlyphPixelsDarkenARule) {
    const auto o = run_page([](dvi_writer& w) {
        w.down(50 * v_unit).push().put_rule(2 * v_unit, 4 * h_unit).pop().set_char('W');
    });
    // The rule lights rows 120 and 121, columns 0 to 3; the W's box covers them with
    // white in its middle columns.
    for (int y : {120, 121}) {
        EXPECT_TRUE(frame_lit(o.frame, 0, y));
        EXPECT_FALSE(frame_lit(o.frame, 1, y));
        EXPECT_FALSE(frame_lit(o.frame, 2, y));
        EXPECT_TRUE(frame_lit(o.frame, 3, y));
    }
}

TEST(Characters, MissingCharactersEndTheRunWhereverTheyStand) {
    auto missing = [](std::int32_t code, std::int32_t down) {
        return [=](dvi_writer& w) { w.down(down).set(2, static_cast<std::uint32_t>(code)); };
    };
    EXPECT_EQ(run_page(missing('C', 0)).err,
              "\ndvipeek: Err-- Char 67 not found in fonts/120\\test.pk\n\n\n");
    EXPECT_EQ(run_page(missing('C', 5000 * v_unit)).err,
              "\ndvipeek: Err-- Char 67 not found in fonts/120\\test.pk\n\n\n");
    // Codes beyond the 256 a font holds are never looked up outside it.
    EXPECT_EQ(run_page(missing(300, 0)).err,
              "\ndvipeek: Err-- Char 300 not found in fonts/120\\test.pk\n\n\n");
}

TEST(Characters, ReducedGlyphsComeFromTheDoubledResolution) {
    // The 10 by 10 block at 240 dpi becomes 5 columns by 4 rows (its top row alone in the
    // first group, as the reference row begins a group).
    const auto o = run_page([](dvi_writer& w) { w.down(50 * v_unit).set_char('B'); }, {});
    ASSERT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(lit_count(o.frame), 5 * 4);
}

}  // namespace
