// Definitions that name one PK file at one resolution: the file's directory is read and
// each of its glyphs decoded once for all of them, while every definition keeps its own
// sizes, checks and place in the open-file table.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pk/font_table.h"
#include "pk/open_font_files.h"
#include "support/dvi_writer.h"
#include "support/pk_writer.h"
#include "support/program_run.h"

using namespace test_support;

namespace {

constexpr std::int32_t tfm_20_pixels = 1263008;  // 20 pixels across at 10 points

std::vector<std::uint8_t> font_file(std::int32_t vppp = pk_ppp_240, std::uint32_t cs = 0) {
    pk_writer pk;
    pk.pre(cs, pk_ppp_240, vppp);
    pk.packet(glyph_char('A', {"******", "*....*", "******"}, 14, 0, 3, tfm_20_pixels));
    pk.packet(glyph_char('B', std::vector<std::string>(9, "****"), 7, 0, 9, tfm_20_pixels));
    return pk.post().bytes;
}

struct run_result {
    int status;
    std::string err;
    std::vector<std::string> opened;
    std::vector<int> use_counts;
    std::size_t bitmaps;
    std::vector<std::uint8_t> frame;
    std::map<std::int32_t, std::int32_t> a_widths;  // by font number
};

// Fonts 0 to count - 1 all name "same"; font `count` names "other". The page sets A and B
// in every font in turn, each twice, and moves down between the fonts.
run_result run(int count, std::vector<std::uint8_t> same, std::vector<dvi_font_def> extra = {}) {
    dvi_writer w;
    w.pre();
    for (int k = 0; k < count; ++k) w.define(font10(k, "same"));
    w.define(font10(count, "other"));
    for (const auto& f : extra) w.define(f);
    w.bop(1);
    for (int k = 0; k <= count; ++k) {
        w.fnt(1, static_cast<std::uint32_t>(k)).down(v_unit * 12);
        w.push().set_char('A').set_char('B').set_char('A').set_char('B').pop();
    }
    w.eop().post();
    test_machine m;
    m.input.env["FONTDIR"] = "fonts/";
    m.input.files["doc.dvi"] = w.bytes;
    m.input.files["fonts/240\\same.pk"] = std::move(same);
    m.input.files["fonts/240\\other.pk"] = font_file();
    m.input.keys = {'q'};
    run_result r{run_program(m, {"-b", "doc"}),
                 m.recording.err,
                 m.recording.opened,
                 {},
                 fonts.bitmaps.size(),
                 m.recording.frames.empty() ? std::vector<std::uint8_t>{} : m.recording.frames[0],
                 {}};
    for (int i = 0; i < pk_files.open_font_count; ++i)
        r.use_counts.push_back(pk_files.open_font_table[i].use_count);
    for (const font_entry* f = fonts.font_list; f != nullptr; f = f->next) {
        if (f->glyphs != nullptr) r.a_widths[f->k] = tfm_width(*f, f->glyphs->chars['A']);
    }
    return r;
}

TEST(SharedFontFiles, GlyphsAreDecodedOncePerFileAndTheTableWorksAsForDistinctFiles) {
    // 22 definitions of one file, more than the table holds, and one of another file.
    const auto r = run(22, font_file());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // Two glyphs of each file, each decoded and reduced once.
    EXPECT_EQ(r.bitmaps, 8u);
    // Each definition opens its own file, and each first use of a character by a definition
    // makes its file active, reopening it where it was closed to make room: the openings
    // and counts are those of 23 distinct files.
    std::vector<std::string> opened = {"doc", "doc.dvi"};
    for (int k = 0; k < 22; ++k) opened.push_back("fonts/240\\same.pk");
    opened.push_back("fonts/240\\other.pk");
    for (int k = 0; k < 3; ++k) opened.push_back("fonts/240\\same.pk");
    opened.push_back("fonts/240\\other.pk");
    EXPECT_EQ(r.opened, opened);
    std::vector<int> counts(20, 2);
    counts[0] = 1;
    EXPECT_EQ(r.use_counts, counts);
    // The page drew every font's glyphs: 23 rows of A and B twice over.
    int lit = 0;
    for (int y = 0; y < 348; ++y) lit += lit_in_row(r.frame, y);
    EXPECT_GT(lit, 0);
}

TEST(SharedFontFiles, EachDefinitionKeepsItsOwnSizeAndChecks) {
    // The same file at the same resolution, through sizes twice as large: the characters
    // advance twice as far.
    const auto twice = [](std::int32_t k) { return dvi_font_def{k, 0, 2 * 655360, 2 * 655360, "", "same"}; };
    const auto r = run(1, font_file(), {twice(2)});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.a_widths, (std::map<std::int32_t, std::int32_t>{{0, 789380}, {1, 789380}, {2, 2 * 789380}}));

    // A checksum that differs, and differing resolutions, are told for every definition.
    const auto mismatch =
        run(2, font_file(pk_ppp_240, 77), {dvi_font_def{3, 78, 655360, 655360, "", "same"}});
    EXPECT_EQ(mismatch.err,
              "\ndvipeek: Err-- font \"fonts/240\\same.pk\",\nhas checksum = 77,\ndvi checksum = 78\n\n");
    const auto differ = run(3, font_file(pk_ppp_240 + 1));
    EXPECT_EQ(differ.err, "fonts/240\\same.pk\nfonts/240\\same.pk\nfonts/240\\same.pk\n");
}

}  // namespace
