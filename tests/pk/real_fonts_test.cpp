/*
 * Compares the program's decoding of real PK files with text listings of the same fonts.
 * read_listing turns a listing into glyphs, with run_painter drawing those that are listed as runs
 * instead of pictures. Each test serves the PK file through test_machine, defines the font from a
 * fnt_def, loads glyphs with load_glyph and compares them row by row. Settings have to be made
 * before define_font, and a glyph's raster is read only after load_glyph has filled it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/dvi_input.h"
#include "common/settings.h"
#include "pk/font_definition.h"
#include "pk/font_table.h"
#include "pk/glyph_raster.h"
#include "pk/pk_test_fonts.h"
#include "support/test_machine.h"

using namespace test_support;

// Fonts made by Metafont (tools/make-pk-fixtures.sh): every glyph must decode exactly as
// pktype, TeX's own PK lister, shows it.

namespace {

using rows_t = std::vector<std::string>;

// tfm is the width as the file has it, not yet scaled to the font size. rows holds one string per
// pixel row, as glyph_rows gives them, so the two compare directly.
struct listed_glyph {
    int code = 0;
    int dyn_f = 0;
    std::int32_t tfm = 0;
    int width = 0, height = 0, x_offset = 0, y_offset = 0;
    rows_t rows;
};

struct listing {
    std::uint32_t checksum = 0;
    std::vector<listed_glyph> glyphs;
};

// Runs as pktype writes them: (n) white, n black, [n] a repeat count for the row in
// which the next run starts. A run that reaches past the end of a row goes on in the next.
class run_painter {
public:
    // Keeps a reference, so the painter can be made before the glyph's width is known; the width
    // has to be set before the first run is painted.
    explicit run_painter(listed_glyph& g) : glyph_(g) {}

    // May be called once per line of a listing: the row begun and its repeat count carry over to
    // the next call. At width 4, "(3)2(3)" gives "...*" and "*...", and at width 8, "[2](3)5"
    // gives "...*****" three times.
    void paint(const std::string& text) {
        for (std::size_t i = 0; i < text.size();) {
            const char open = text[i];
            if (open == ' ') {
                ++i;
                continue;
            }
            const bool bracketed = open == '(' || open == '[';
            if (bracketed) ++i;
            std::size_t end = i;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            // Stops at anything that is not a number, on which std::stoi would throw. The
            // assertion returns from the function, which therefore has to be void.
            ASSERT_GT(end, i) << "unreadable runs: " << text;
            const int n = std::stoi(text.substr(i, end - i));
            // Steps over the closing bracket as well, if the number had one.
            i = end + (bracketed ? 1 : 0);
            if (open == '[') {
                repeat_ = n;
            } else {
                run(n, open == '(' ? '.' : '*');
            }
        }
    }

private:
    void run(int n, char colour) {
        for (int k = 0; k < n; ++k) {
            row_ += colour;
            if (static_cast<int>(row_.size()) == glyph_.width) {
                // The row itself plus repeat_ copies of it; the count is then cleared, as it holds
                // for this one row only.
                for (int copy = 0; copy <= repeat_; ++copy) glyph_.rows.push_back(row_);
                row_.clear();
                repeat_ = 0;
            }
        }
    }

    listed_glyph& glyph_;
    std::string row_;
    int repeat_ = 0;
};

// Reads line by line, with current as the glyph being filled, or null outside a glyph. The named
// fields are tried before the rows, since an indented field line would otherwise be taken for
// runs.
listing read_listing(const std::string& file) {
    std::ifstream in(file);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. A file
    // that is not there gives an empty listing, which the caller has to check.
    EXPECT_TRUE(in) << file;
    listing result;
    std::string line;
    listed_glyph* current = nullptr;
    std::unique_ptr<run_painter> painter;
    while (std::getline(in, line)) {
        int offset = 0, flag = 0, code = 0, length = 0;
        unsigned checksum = 0;
        if (std::sscanf(line.c_str(), "Checksum = %u", &checksum) == 1) {
            result.checksum = checksum;
        } else if (std::sscanf(line.c_str(), "%d:  Flag byte = %d  Character = %d  Packet length = %d",
                               &offset, &flag, &code, &length) == 4) {
            result.glyphs.emplace_back();
            // Adding a glyph may move the earlier ones in the vector, so both current and painter
            // are set anew here before either is used again.
            current = &result.glyphs.back();
            current->code = code;
            painter = std::make_unique<run_painter>(*current);
        } else if (current == nullptr) {
            continue;
        } else if (std::sscanf(line.c_str(), "  Dynamic packing variable = %d", &current->dyn_f) == 1 ||
                   std::sscanf(line.c_str(), "  TFM width = %d", &current->tfm) == 1 ||
                   std::sscanf(line.c_str(), "  Height = %d  Width = %d  X-offset = %d  Y-offset = %d",
                               &current->height, &current->width, &current->x_offset,
                               &current->y_offset) == 4) {
        } else if (line.rfind("  ", 0) == 0 && line.find_first_of(".*") != std::string::npos) {
            // An indented line with dots or stars is a picture of one row. Its trailing blanks are
            // cut, since the row is compared at exactly the glyph's width.
            std::string row = line.substr(2);
            while (!row.empty() && row.back() == ' ') row.pop_back();
            current->rows.push_back(row);
        } else if (line.rfind("  ", 0) == 0) {
            painter->paint(line);
        } else {
            current = nullptr;  // the postamble, a special or a no-op
        }
    }
    return result;
}

std::vector<std::uint8_t> read_file(const std::string& file) {
    // Binary mode, since text mode changes line ends on Windows and would spoil the font's bytes.
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RealFonts : public testing::TestWithParam<std::tuple<int, const char*>> {};

TEST_P(RealFonts, EveryGlyphDecodesAsPktypeListsIt) {
    const auto [dpi, name] = GetParam();
    const std::string base =
        std::string(DVIPEEK_SOURCE_DIR) + "/tests/fixtures/pk/" + std::to_string(dpi) + "/" + name;
    const listing expected = read_listing(base + ".pktype.txt");
    ASSERT_FALSE(expected.glyphs.empty());

    test_machine m;
    settings.revamp_on = false;
    settings.font_dir = "fonts\\";
    // pk_path_of would not do here: it takes the directory from revamp_on and would give 120 for
    // the fonts of 240 dpi too.
    m.input.files["fonts\\" + std::to_string(dpi) + "\\" + name + ".pk"] = read_file(base + ".pk");
    // At screen resolution 120 a ratio s / d of dpi / 120 asks for the file of that dpi.
    const std::int32_t s = ten_points * dpi / 120;
    // For 240 dpi s is 655360 * 240 / 120 = 1310720, twice the design size; for 120 dpi it equals
    // it. The listing's checksum goes in as well, so a font file that does not match its listing
    // ends the run.
    dvi_input.dvi_file = platform::memory_stream(fnt_def_rest(expected.checksum, s, ten_points, "", name));
    define_font(1);
    font_entry& font = *fonts.cur_font;
    ASSERT_EQ(font.pk_dpi, dpi);

    int present = 0;
    // Together with the checks by code below, the count shows that the font has no character the
    // listing lacks.
    for (const char_entry& c : font.glyphs->chars) present += c.raster_ref != no_raster;
    EXPECT_EQ(present, static_cast<int>(expected.glyphs.size()));

    for (const listed_glyph& g : expected.glyphs) {
        // Checks the listing itself: runs that were misread would give the wrong number of rows.
        ASSERT_EQ(static_cast<int>(g.rows.size()), g.height) << "listing of code " << g.code;
        char_entry& c = font.glyphs->chars[g.code];
        EXPECT_EQ(c.width, g.width) << "code " << g.code;
        EXPECT_EQ(c.height, g.height) << "code " << g.code;
        EXPECT_EQ(c.x_offset, g.x_offset) << "code " << g.code;
        EXPECT_EQ(c.y_offset, g.y_offset) << "code " << g.code;
        EXPECT_EQ(c.dyn_f, g.dyn_f) << "code " << g.code;
        // The factor s / 2^20 is 1.25 for 240 dpi and 0.625 for 120, and the cast cuts towards
        // zero.
        EXPECT_EQ(tfm_width(font, c), static_cast<std::int32_t>(g.tfm * (s / 1048576.0)))
            << "code " << g.code;
        ASSERT_NE(load_glyph(c), nullptr) << "code " << g.code;
        EXPECT_EQ(glyph_rows(c.raster, c.width, c.height), g.rows) << "code " << g.code;
        // glyph_rows looks only at the pixels inside the width. The bytes also cover the unused
        // bits at the end of each row, 5 of them at width 11.
        EXPECT_EQ(std::vector<std::uint8_t>(c.raster, c.raster + bitmap_bytes(c.width, c.height)),
                  glyph_bytes(g.rows))
            << "fill bits of code " << g.code;
    }
    EXPECT_EQ(m.recording.err, "");
}

// Gives six tests, two resolutions by three fonts, with names such as cmr10_240.
INSTANTIATE_TEST_SUITE_P(Metafont, RealFonts,
                         testing::Combine(testing::Values(240, 120),
                                          testing::Values("cmr10", "cmbx10", "ecrm1000")),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param)) + "_" +
                                    std::to_string(std::get<0>(info.param));
                         });

// In a font of 256 characters the upper half must not take the place of the lower.
TEST(RealFonts256, AccentedCapitalsAndPlainLettersKeepTheirOwnGlyphs) {
    const std::string base = std::string(DVIPEEK_SOURCE_DIR) + "/tests/fixtures/pk/120/ecrm1000";
    const listing expected = read_listing(base + ".pktype.txt");
    test_machine m;
    settings.revamp_on = false;
    m.input.files[pk_path_of("ecrm1000")] = read_file(base + ".pk");
    // A checksum of 0 means none is given, so the font's own is not compared.
    dvi_input.dvi_file = platform::memory_stream(fnt_def_rest(0, ten_points, ten_points, "", "ecrm1000"));
    define_font(1);
    font_entry& font = *fonts.cur_font;
    const listed_glyph* a = nullptr;
    const listed_glyph* a_grave = nullptr;  // code 192 = 64 + 128
    for (const auto& g : expected.glyphs) {
        if (g.code == 'A') a = &g;
        if (g.code == 192) a_grave = &g;
    }
    ASSERT_TRUE(a && a_grave);
    // If the two pictures were equal, the comparisons below could not tell the glyphs apart.
    ASSERT_NE(a->rows, a_grave->rows);
    ASSERT_NE(load_glyph(font.glyphs->chars['A']), nullptr);
    // Both are loaded before either is compared, so the first raster also has to survive the
    // loading of the second.
    ASSERT_NE(load_glyph(font.glyphs->chars[192]), nullptr);
    EXPECT_EQ(glyph_rows(font.glyphs->chars['A'].raster, a->width, a->height), a->rows);
    EXPECT_EQ(glyph_rows(font.glyphs->chars[192].raster, a_grave->width, a_grave->height), a_grave->rows);
}

}  // namespace
