// Outline fonts rendered by the TeX drive, measured against what Metafont makes of the same
// font: the AMS Type 1 cmr10 against Metafont's cmr10, character by character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "dvipeek-fonts/needed_fonts.h"
#include "fonts_tool/fonts_tool_support.h"
#include "platform/files/outline_source.h"
#include "platform/files/tex_drive.h"
#include "platform/files/tfm_file.h"
#include "support/image_files.h"
#include "support/pk_reader.h"
#include "support/processes.h"

using namespace test_support;

namespace {

struct glyph_agreement {
    int off = 0;  // the largest difference of width, height and offsets, in pixels
    int both = 0,
        either = 0;  // black pixels in both, and in either, laid on each other at the reference point
};

// Lays both bitmaps on one reference point and counts over the smallest box that holds them both,
// so a glyph of the right shape in the wrong place loses agreement.
glyph_agreement compare(const read_pk_glyph& got, const read_pk_glyph& expected) {
    glyph_agreement a;
    a.off = std::max({std::abs(got.w - expected.w), std::abs(got.h - expected.h),
                      std::abs(got.hoff - expected.hoff), std::abs(got.voff - expected.voff)});
    // Page coordinates, the reference point at 0: pixel (x, y) of a glyph lies at (x - hoff, y - voff).
    const int left = std::min(-got.hoff, -expected.hoff), top = std::min(-got.voff, -expected.voff);
    // Right and bottom are exclusive. Where the boxes differ the loop asks a glyph for pixels
    // outside its bitmap, which have to count as white: with hoff -1 and -2 the box starts at x =
    // 1, column -1 of the second glyph.
    const int right = std::max(got.w - got.hoff, expected.w - expected.hoff);
    const int bottom = std::max(got.h - got.voff, expected.h - expected.voff);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const bool g = got.black(x + got.hoff, y + got.voff);
            const bool e = expected.black(x + expected.hoff, y + expected.voff);
            a.both += g && e;
            a.either += g || e;
        }
    }
    return a;
}

struct font_agreement {
    int characters = 0, within_a_pixel = 0, worst = 0;
    double agreeing_pixels = 0;  // black in both of black in either, over the whole font
    std::string table;
};

// Walks the expected font's characters, so a character that only the rendered font has is not
// counted. Pixels are summed over the whole font before dividing, which gives large characters
// more weight than a mean of shares would.
font_agreement compare(const read_pk_font& got, const read_pk_font& expected) {
    font_agreement f;
    std::ostringstream table;
    int both = 0, either = 0;
    for (const auto& [code, glyph] : expected.glyphs) {
        ++f.characters;
        const auto found = got.glyphs.find(code);
        if (found == got.glyphs.end()) {
            table << code << ": missing\n";
            // Far above any limit a test sets on worst, so a missing character fails there. Its
            // pixels do not enter the share of agreeing ones.
            f.worst = 1000;
            continue;
        }
        const glyph_agreement a = compare(found->second, glyph);
        f.within_a_pixel += a.off <= 1;
        f.worst = std::max(f.worst, a.off);
        both += a.both;
        either += a.either;
        // Each pair is the rendered value before the slash and the expected one after it; the last
        // pair is black in both over black in either.
        table << code << ": w " << found->second.w << "/" << glyph.w << " h " << found->second.h << "/"
              << glyph.h << " hoff " << found->second.hoff << "/" << glyph.hoff << " voff "
              << found->second.voff << "/" << glyph.voff << " pixels " << a.both << "/" << a.either << "\n";
    }
    // A font without a single black pixel gives 0 instead of a division by zero.
    f.agreeing_pixels = either == 0 ? 0 : static_cast<double>(both) / either;
    f.table = table.str();
    return f;
}

class OutlineFonts : public testing::Test {
protected:
    // A skip here keeps the test body from running, so the tests may take the libraries and the
    // cmr10 outline for granted.
    void SetUp() override {
        if (!platform::tex_drive::built_in() || !platform::renders_outline_fonts())
            GTEST_SKIP() << "dvipeek was built without kpathsea or FreeType";
        if (!search.find_file("cmr10.pfb", platform::tex_file_kind::type1))
            GTEST_SKIP() << "the AMS Type 1 fonts are not installed (Debian's texlive-fonts-recommended)";
    }

    // Declared before outlines, which is constructed from it; members are initialised in the order
    // of their declaration.
    platform::kpathsea_search search;
    platform::outline_fonts outlines{search};
};

TEST_F(OutlineFonts, TypeOneCmr10AgreesWithMetafontsCmr10CharacterByCharacter) {
    // At least what FreeType's unhinted rendering was first measured at; the share of
    // agreeing pixels is low because Metafont's mode draws strokes blacker, but far above
    // that of glyphs shifted or flipped.
    struct resolution {
        int dpi, within_a_pixel;
        double agreeing_pixels;
    };
    // At 240 dpi at least 114 of the 128 characters must lie within a pixel and half the black
    // pixels agree. At 120 dpi a pixel covers more of the shape, and the limits are lower.
    for (const resolution r : {resolution{240, 114, 0.5}, resolution{120, 108, 0.4}}) {
        // The map line is written out here, without encoding, slant or extension, so the result
        // does not depend on the installed font maps.
        const platform::outline_pk rendered = outlines.render({"cmr10", "cmr10.pfb", "", 0, 1}, r.dpi);
        ASSERT_EQ(rendered.problem, "");
        EXPECT_TRUE(rendered.missing.empty());
        const read_pk_font got = read_pk(rendered.bytes);
        ASSERT_EQ(got.problem, "");
        const read_pk_font metafont =
            read_pk(file_bytes(std::string(DVIPEEK_SOURCE_DIR) + "/tests/fixtures/tex/fonts/" +
                               std::to_string(r.dpi) + "/cmr10.pk"));
        ASSERT_EQ(metafont.problem, "");
        // The checksum and design size must match exactly, since they are copied values and not
        // measurements.
        EXPECT_EQ(got.checksum, metafont.checksum);
        EXPECT_EQ(got.design_size, metafont.design_size);
        // Metafont rounds pixels per point to its own fixed point first.
        EXPECT_NEAR(got.hppp, metafont.hppp, 4);
        const font_agreement a = compare(got, metafont);
        std::cout << r.dpi << " dpi: " << a.within_a_pixel << " of " << a.characters
                  << " within a pixel, worst " << a.worst << " px, agreeing pixels " << a.agreeing_pixels
                  << "\n";
        if (std::getenv("DVIPEEK_SHOW_TABLE")) std::cout << a.table;
        EXPECT_EQ(a.characters, 128);
        EXPECT_GE(a.within_a_pixel, r.within_a_pixel) << a.table;
        EXPECT_LE(a.worst, 3) << a.table;
        EXPECT_GE(a.agreeing_pixels, r.agreeing_pixels);
        // The TFM width must be the same to the bit, while the advance dx may differ by one pixel,
        // 65536 in the PK format's 16-bit fraction. A character missing from the rendered font
        // makes at() throw, which ends the test as a failure.
        for (const auto& [code, glyph] : metafont.glyphs) {
            EXPECT_EQ(got.glyphs.at(code).tfm, glyph.tfm) << code;
            EXPECT_NEAR(got.glyphs.at(code).dx, glyph.dx, 65536) << code;
        }
    }
}

// The height of a character in pixels at the resolution, as its TFM file gives it.
double tfm_height_pixels(platform::kpathsea_search& search, const std::string& font_name, unsigned code,
                         int dpi) {
    const auto path = search.find_file(font_name, platform::tex_file_kind::tfm);
    // No real height is negative, so a missing TFM file fails the caller's comparison.
    if (!path) return -1;
    const platform::tfm_reading tfm = platform::read_tfm(file_bytes(*path));
    // The TFM file gives heights as multiples of the design size, so the design size in points
    // comes first. A height of 0.5 at 10 pt is 5 pt, and at 240 dpi 5 * 240 / 72.27, about 16.6
    // pixels, with 72.27 TeX points to the inch.
    const double design_points = tfm.metrics.design_size / platform::fix_word_unit;
    return tfm.metrics.characters[code].height / platform::fix_word_unit * design_points * dpi / 72.27;
}

// A document's fonts on the TeX drive, each at the resolutions the previewer opens.
class OutlineFontsOfDocuments : public OutlineFonts {
protected:
    void SetUp() override {
        OutlineFonts::SetUp();
        // A skip in the base class returns only from its own SetUp, so without this line the work
        // below would still go on.
        if (IsSkipped()) return;
        if (!tex_installed() || !tool_found("latex"))
            GTEST_SKIP() << "latex is not on PATH (texlive-latex-base)";
        // Whatever mktexpk might make goes into the test's own cache.
        setenv("TEXMFVAR", work.file("texmf-var").c_str(), 1);
        setenv("VARTEXFONTS", work.file("texfonts").c_str(), 1);
    }

    // Typesets the source with latex in the scratch directory and reads from the DVI file which
    // fonts it needs and at which resolutions. In nonstopmode an error in the source ends in a bad
    // status instead of a prompt that waits for input.
    std::vector<dvipeek_fonts::needed_font> fonts_of(const std::string& name, const std::string& source) {
        std::ofstream(work.file(name + ".tex")) << source;
        const process_run run = run_process({"latex", "-interaction=nonstopmode", name + ".tex"},
                                            work.path().string(), test_environment());
        EXPECT_EQ(run.status, 0) << run.out;
        const auto read = dvipeek_fonts::read_needed_fonts(
            work.file(name + ".dvi"), "d:\\tex\\fonts\\pk\\",
            {dvipeek_fonts::font_use::doubled, dvipeek_fonts::font_use::screen});
        EXPECT_EQ(read.error, "");
        return read.fonts;
    }

    // A font that could not be made is reported with the drive's reason and comes back empty, so
    // the caller finds no glyphs instead of reading bytes that are not there.
    read_pk_font made(const std::string& font_name, int dpi) {
        const platform::tex_font_made font = drive.make({font_name, dpi});
        EXPECT_TRUE(font.file.bytes) << font_name << " at " << dpi << ": " << font.reason;
        return font.file.bytes ? read_pk(*font.file.bytes) : read_pk_font{};
    }

    scratch_directory work;
    platform::tex_drive drive;
};

TEST_F(OutlineFontsOfDocuments, TheCapitalAOfEveryLatinModernSizeIsAsTallAsItsTfmSays) {
    const auto fonts = fonts_of("lm",
                                "\\documentclass{article}\n\\usepackage[T1]{fontenc}\n\\usepackage{lmodern}\n"
                                "\\begin{document}\n"
                                "{\\tiny A}{\\scriptsize A}{\\footnotesize A}{\\small A}{\\normalsize A}"
                                "{\\large A}{\\Large A}{\\LARGE A}{\\huge A}{\\Huge A}\n"
                                "{\\fontencoding{OT1}\\selectfont\\tiny A \\normalsize A}\n"
                                "\\end{document}\n");
    // Names only: a font that comes at several resolutions is checked at each but stands here
    // once.
    std::set<std::string> sizes;
    for (const auto& font : fonts) {
        // The T1 text gives the ec- fonts and the OT1 line the rm- ones. The document's other
        // fonts are passed over.
        if (!font.font_name.starts_with("ec-lmr") && !font.font_name.starts_with("rm-lmr")) continue;
        sizes.insert(font.font_name);
        const read_pk_font pk = made(font.font_name, font.resolution);
        ASSERT_TRUE(pk.glyphs.contains('A')) << font.font_name << ": " << pk.problem;
        const read_pk_glyph& a = pk.glyphs.at('A');
        const double expected = tfm_height_pixels(search, font.font_name, 'A', font.resolution);
        // Rows 0 to voff lie on or above the baseline, hence voff + 1 of them. The tolerance is
        // one pixel and a tenth of the height, so 2.7 pixels for an A of 17, which leaves room for
        // rounding at small sizes.
        EXPECT_NEAR(a.voff + 1, expected, 1 + 0.1 * expected) << font.font_name << " at " << font.resolution;
        // The bitmap ends with the baseline row, so nothing of the A hangs below it.
        EXPECT_EQ(a.h, a.voff + 1) << "the A stands on the baseline in " << font.font_name;
    }
    // The loop skips fonts by name and would pass without having checked one, so the sizes it met
    // are checked here.
    for (const char* size : {"ec-lmr5", "ec-lmr7", "ec-lmr10", "ec-lmr12", "ec-lmr17", "rm-lmr5", "rm-lmr10"})
        EXPECT_TRUE(sizes.contains(size)) << size << " is not among the document's fonts";
}

// How far a glyph's black pixels lie right of the reference point in its top rows, less
// the same in its bottom rows: a slanted glyph leans right.
double lean(const read_pk_glyph& g) {
    // The mean column of the black pixels in rows from up to but not including to, measured from
    // the reference point. Rows without black give 0 instead of a division by zero.
    const auto centre = [&](int from, int to) {
        double sum = 0;
        int count = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < g.w; ++x) {
                if (!g.black(x, y)) continue;
                sum += x - g.hoff;
                ++count;
            }
        }
        return count == 0 ? 0.0 : sum / count;
    };
    // Rows count from the top. For a height of 40 these are rows 0 to 9 and 30 to 39, whose
    // middles lie 30 rows apart, three quarters of the height; a slant of .167 then gives a lean
    // of about 5 pixels.
    return centre(0, g.h / 4) - centre(g.h - g.h / 4, g.h);
}

TEST_F(OutlineFontsOfDocuments, TheSlantedTimesLeansAsItsMapLineSaysAndTheUprightOneDoesNot) {
    if (!search.find_file("ptmro8r", platform::tex_file_kind::tfm))
        GTEST_SKIP() << "Times is not installed (texlive-fonts-recommended)";
    // Both fonts come through the whole drive by name alone, so the slant has to be found in the
    // installed font map.
    const read_pk_font slanted = made("ptmro8r", 240), upright = made("ptmr8r", 240);
    // These letters are upright stems, nearly the same at top and bottom, so any lean comes from
    // the slant. A letter such as L would lean by its own shape.
    for (const unsigned code : {'l', 'I', 'H'}) {
        const read_pk_glyph& s = slanted.glyphs.at(code);
        const read_pk_glyph& u = upright.glyphs.at(code);
        // SlantFont .167: the top quarter's centre lies .167 times three quarters of the height right.
        EXPECT_NEAR(lean(s), 0.167 * 0.75 * s.h, 1.5) << static_cast<char>(code);
        EXPECT_NEAR(lean(u), 0, 1) << static_cast<char>(code);
        EXPECT_EQ(s.tfm, u.tfm) << "the slanted font keeps the upright widths";
    }
}

}  // namespace

namespace {

// Files of the test's own before the installation's: T1FONTS, ENCFONTS and TFMFONTS name
// the scratch directory, the trailing colon the default path after it.
class OutlineFontsFromBadFiles : public testing::Test {
protected:
    // The variables are set before the first lookup, because kpathsea works out the path of a file
    // type when it first searches for one. The lookup of cmr10.pfb at the end also shows that the
    // default path is still reached behind the scratch directory.
    void SetUp() override {
        if (!platform::tex_drive::built_in() || !platform::renders_outline_fonts())
            GTEST_SKIP() << "dvipeek was built without kpathsea or FreeType";
        for (const char* variable : {"T1FONTS", "ENCFONTS", "TFMFONTS"})
            setenv(variable, (work.path().string() + ":").c_str(), 1);
        setenv("TEXFONTMAPS", work.path().string().c_str(), 1);  // only the test's own maps
        if (!search.find_file("cmr10.pfb", platform::tex_file_kind::type1))
            GTEST_SKIP() << "the AMS Type 1 fonts are not installed (Debian's texlive-fonts-recommended)";
    }
    // The environment belongs to the whole process, so later tests would otherwise search a
    // scratch directory that is not theirs.
    void TearDown() override {
        for (const char* variable : {"T1FONTS", "ENCFONTS", "TFMFONTS", "TEXFONTMAPS"}) unsetenv(variable);
    }

    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // before a test reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(work.file(name)) << text; }
    // Fills each code not in names with .notdef, because an encoding of any other count than 256
    // is refused before a glyph is looked up.
    std::string encoding(const std::map<unsigned, std::string>& names) {
        std::string text = "% a test's encoding\n/TestEncoding [\n";
        for (unsigned code = 0; code < 256; ++code) {
            const auto named = names.find(code);
            text += "/" + (named == names.end() ? std::string(".notdef") : named->second) + "\n";
        }
        return text + "] def\n";
    }

    scratch_directory work;
    platform::kpathsea_search search;
    platform::outline_fonts outlines{search};
};

TEST_F(OutlineFontsFromBadFiles, EachMissingOrDamagedFileGivesItsReasonAndNoFont) {
    const std::vector<std::uint8_t> cmr10 =
        file_bytes(*search.find_file("cmr10", platform::tex_file_kind::tfm));
    write("broken.pfb", "%!PS-AdobeFont-1.0: Broken\nnot an outline at all\n");
    // The lengths at the front still describe the whole file, so the first 100 bytes are found too
    // short for them.
    write("damaged.tfm", std::string(cmr10.begin(), cmr10.begin() + 100));
    write("short.enc", "/Short [ /A /B /C ] def\n");
    struct bad_case {
        platform::font_map_line line;
        std::string problem;
    };
    // Each row spoils one file and leaves the others good, so the reason can only come from that
    // file. The arguments are the TFM name, the outline, the encoding, the slant and the
    // extension.
    const std::vector<bad_case> cases = {
        {{"cmr10", "nosuch.pfb", "", 0, 1}, "the outline nosuch.pfb is not installed"},
        {{"cmr10", "cmr10.pfb", "nosuch.enc", 0, 1}, "the encoding nosuch.enc is not installed"},
        {{"cmr10", "cmr10.pfb", "short.enc", 0, 1}, "short.enc: the encoding names 3 glyphs, not 256"},
        {{"nosuchtfm", "cmr10.pfb", "", 0, 1}, "the TFM file nosuchtfm.tfm is not installed"},
        {{"damaged", "cmr10.pfb", "", 0, 1}, "damaged.tfm: damaged TFM file: shorter than its lengths say"},
        {{"cmr10", "broken.pfb", "", 0, 1},
         "FreeType cannot read the outline " + work.file("broken.pfb") + ": "},
    };
    for (const bad_case& c : cases) {
        const platform::outline_pk made = outlines.render(c.line, 240);
        EXPECT_TRUE(made.bytes.empty()) << c.problem;
        // Only the beginning is compared, because FreeType's own words follow the colon in the
        // last row. The problem is printed in full when it does not match.
        EXPECT_TRUE(made.problem.starts_with(c.problem)) << made.problem;
    }
}

TEST_F(OutlineFontsFromBadFiles, AGlyphTheOutlineLacksLeavesOnlyItsCharacterOut) {
    // A points to a glyph the outline does not have, B and C to real ones, and the other 253 codes
    // to .notdef.
    write("test.enc", encoding({{'A', "nosuchglyph"}, {'B', "B"}, {'C', "C"}}));
    const platform::outline_pk made = outlines.render({"cmr10", "cmr10.pfb", "test.enc", 0, 1}, 240);
    // Missing glyphs are no failure of the font: problem stays empty and the names go into missing
    // instead.
    ASSERT_EQ(made.problem, "");
    const read_pk_font pk = read_pk(made.bytes);
    ASSERT_EQ(pk.problem, "");
    EXPECT_FALSE(pk.glyphs.contains('A'));
    EXPECT_TRUE(pk.glyphs.contains('B') && pk.glyphs.contains('C'));
    EXPECT_EQ(pk.glyphs.size(), 2u) << "the other codes are .notdef";
    // .notdef stands at 253 codes and is still listed once; the comparison also fixes the order of
    // the names.
    EXPECT_EQ(made.missing, (std::vector<std::string>{".notdef", "nosuchglyph"})) << "each name once";
}

TEST_F(OutlineFontsFromBadFiles, PdftexMapComesFirstAndPsfontsMapServesWhereItIsMissing) {
    const std::vector<std::uint8_t> cmr10 =
        file_bytes(*search.find_file("cmr10", platform::tex_file_kind::tfm));
    write("testfont.tfm", std::string(cmr10.begin(), cmr10.end()));  // a font with no Metafont source
    // The extension serves as a mark: 1.5 shows that the line came from this map, and 1 that it
    // came from the pdftex.map written further down.
    write("psfonts.map", "testfont TestFont \" 1.5 ExtendFont \" <cmr10.pfb\n");
    {
        // The search and the fonts live only in this block, so nothing they have looked up while
        // pdftex.map was missing can serve the second half.
        platform::kpathsea_search from_psfonts;
        platform::outline_fonts fonts(from_psfonts);
        const auto line = fonts.line_for("testfont");
        ASSERT_TRUE(line);
        EXPECT_DOUBLE_EQ(line->extend, 1.5);
        const read_pk_font pk = read_pk(fonts.render(*line, 240).bytes);
        // The same outline and TFM file with extension 1, as the measure for the extended one.
        // Both widths are rounded to whole pixels, hence the tolerance of 2 across, while the
        // height must not change at all.
        const read_pk_font upright = read_pk(fonts.render({"testfont", "cmr10.pfb", "", 0, 1}, 240).bytes);
        ASSERT_TRUE(pk.glyphs.contains('M') && upright.glyphs.contains('M'));
        EXPECT_NEAR(pk.glyphs.at('M').w, 1.5 * upright.glyphs.at('M').w, 2) << "extended across";
        EXPECT_EQ(pk.glyphs.at('M').h, upright.glyphs.at('M').h);
        EXPECT_FALSE(fonts.line_for("cmr10")) << "a font with a Metafont source is mktexpk's";
    }
    write("pdftex.map", "testfont TestFont <cmr10.pfb\n");
    // A new search, since kpathsea remembers what it has read of a directory and might not see the
    // map just written.
    platform::kpathsea_search from_pdftex;
    platform::outline_fonts fonts(from_pdftex);
    const auto line = fonts.line_for("testfont");
    ASSERT_TRUE(line);
    // psfonts.map is still there with its 1.5, so 1 can only come from pdftex.map.
    EXPECT_DOUBLE_EQ(line->extend, 1);
}

}  // namespace
