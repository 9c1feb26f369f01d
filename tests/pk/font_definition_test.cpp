/*
 * Checks how a font definition in the DVI input becomes a font record with an open PK file.
 * define_font reads the sizes and names from dvi_input, works out a resolution from the ratio of
 * the sizes, builds the file's path from it and reads that file's directory. The tests serve the
 * PK file under one expected path only, so a wrong resolution or path shows as a failed open. The
 * last test calls read_font_parameters by itself, to see the fields of a truncated definition
 * without any file being opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/dvi_input.h"
#include "common/settings.h"
#include "pk/font_definition.h"
#include "pk/font_table.h"
#include "pk/open_font_files.h"
#include "pk/pk_test_fonts.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

const std::vector<std::uint8_t> one_glyph = pk_font({glyph_char(65, {"*"})});

// Defines font 4 from a fnt_def followed by a marker byte, serving one_glyph as every
// PK file asked for.
font_entry& define_from(test_machine& m, std::int32_t s, std::int32_t d, const std::string& area,
                        const std::string& name, const std::string& expected_path) {
    // No other path is served, so a wrong path ends the program and the status below is no longer
    // -1.
    m.input.files[expected_path] = one_glyph;
    // These are the bytes that follow the font number. The number itself is handed to define_font
    // as its argument.
    auto bytes = fnt_def_rest(0x01020304, s, d, area, name);
    // The marker is the next byte in the stream only if the definition was read to its exact end.
    bytes.push_back(0x8C);
    dvi_input.dvi_file = platform::memory_stream(bytes);
    // A status of -1 means that define_font returned without ending the program.
    const int status = m.run_to_end([] { define_font(4); });
    EXPECT_EQ(status, -1) << m.recording.err;
    // A new record becomes the current font, so this is the one just defined.
    return *fonts.cur_font;
}

TEST(FontDefinition, TheResolutionFollowsFromTheRatioOfTheSizes) {
    struct row {
        std::int32_t s, d;
        std::int16_t pk_dpi;
        const char* path_reduced;
        const char* path_plain;
    };
    // The resolution is 120 times s / d, rounded, and with revamp on the path has twice that
    // rounded number. For 717911 / 655360 = 1.0954 it is 131.45, so 131, and the directory is 262,
    // although 240 * 1.0954 = 262.9 would round to 263.
    const std::vector<row> rows = {
        {655360, 655360, 120, "d:\\tex\\fonts\\pk\\240\\cmr10.pk", "d:\\tex\\fonts\\pk\\120\\cmr10.pk"},
        {786432, 655360, 144, "d:\\tex\\fonts\\pk\\288\\cmr10.pk", "d:\\tex\\fonts\\pk\\144\\cmr10.pk"},
        {717911, 655360, 131, "d:\\tex\\fonts\\pk\\262\\cmr10.pk", "d:\\tex\\fonts\\pk\\131\\cmr10.pk"},
        {943718, 655360, 173, "d:\\tex\\fonts\\pk\\346\\cmr10.pk", "d:\\tex\\fonts\\pk\\173\\cmr10.pk"},
        {1358954, 655360, 249, "d:\\tex\\fonts\\pk\\498\\cmr10.pk", "d:\\tex\\fonts\\pk\\249\\cmr10.pk"},
        {327680, 655360, 60, "d:\\tex\\fonts\\pk\\120\\cmr10.pk", "d:\\tex\\fonts\\pk\\60\\cmr10.pk"},
        {1310720, 655360, 240, "d:\\tex\\fonts\\pk\\480\\cmr10.pk", "d:\\tex\\fonts\\pk\\240\\cmr10.pk"},
    };
    for (const row& r : rows) {
        for (const bool revamp_on : {true, false}) {
            test_machine m;
            settings.revamp_on = revamp_on;
            const char* path = revamp_on ? r.path_reduced : r.path_plain;
            const font_entry& f = define_from(m, r.s, r.d, "", "cmr10", path);
            EXPECT_EQ(f.pk_dpi, r.pk_dpi) << r.s;
            EXPECT_EQ(f.pk_path, path);
        }
    }
}

TEST(FontDefinition, HalfAndHigherMagstepsHaveTheirTrueFactors) {
    struct row {
        std::int16_t m;
        float factor;
    };
    // The ratio is given in thousandths. 1095, 1315, 1577 and 1893 stand for 1.2 to the powers
    // 0.5, 1.5, 2.5 and 3.5, and 2074, 2488 and 2986 for the powers 4, 5 and 6. Other values are
    // just divided by 1000, even 1316, which is next to a magstep.
    const std::vector<row> rows = {
        {1095, 1.095445f}, {1315, 1.314534f}, {1577, 1.577441f}, {1893, 1.892929f}, {2074, 2.0736f},
        {2488, 2.48832f},  {2986, 2.985984f}, {2000, 2.0f},      {1200, 1.2f},      {1440, 1.44f},
        {1000, 1.0f},      {1316, 1.316f},    {0, 0.0f},         {-500, -0.5f},
    };
    for (const row& r : rows) EXPECT_EQ(magstep_factor(r.m), r.factor) << r.m;
    // Guards the special case: a plain division by 1000 would give 1.315 instead of 1.314534.
    EXPECT_NE(magstep_factor(1315), 1.315f);
}

TEST(FontDefinition, TheRecordHoldsTheDefinitionAndTheNameWithoutItsArea) {
    test_machine m;
    // The area is stored in front of the name in the definition. Its length is kept in the record,
    // but it appears neither in font_name nor in the path.
    const font_entry& f =
        define_from(m, 786432, 655360, "sys", "cmbx10", "d:\\tex\\fonts\\pk\\288\\cmbx10.pk");
    EXPECT_EQ(f.k, 4);
    EXPECT_EQ(f.c, 0x01020304u);
    EXPECT_EQ(f.s, 786432);
    EXPECT_EQ(f.d, 655360);
    EXPECT_EQ(f.a, 3);
    EXPECT_EQ(f.l, 6);
    EXPECT_EQ(f.font_name, "cmbx10");
    EXPECT_EQ(dvi_input.dvi_file->get(), 0x8C);  // just after the fnt_def
    EXPECT_EQ(fonts.font_list, &f);
    EXPECT_EQ(pk_files.pk_font, &f);
    // The new font's file is also the active one, so its glyphs can be loaded without switching
    // files first.
    EXPECT_EQ(pk_files.pk_stream, f.pk_stream);
    EXPECT_EQ(f.glyphs->chars[65].width, 1);  // the directory has been read
}

TEST(FontDefinition, TheFontDirectoryIsAPlainPrefix) {
    test_machine m;
    settings.font_dir = "fonts/";
    // Nothing is put between the prefix and the resolution, so the setting must bring its own
    // separator. The one before the file name is always a backslash.
    const font_entry& f = define_from(m, 655360, 655360, "", "cmr10", "fonts/240\\cmr10.pk");
    EXPECT_EQ(f.pk_path, "fonts/240\\cmr10.pk");
}

TEST(FontDefinition, AZeroByteEndsTheName) {
    test_machine m;
    // The length 6 is needed because the constructor would otherwise stop at the zero. The name
    // ends there, but all six bytes are taken from the stream, as the marker check shows.
    const font_entry& f =
        define_from(m, 655360, 655360, "", std::string("cm\0r10", 6), "d:\\tex\\fonts\\pk\\240\\cm.pk");
    EXPECT_EQ(f.font_name, "cm");
    EXPECT_EQ(dvi_input.dvi_file->get(), 0x8C);
}

TEST(FontDefinition, SizesWithoutAUsableRatioGiveAResolutionThatIsNoFile) {
    struct row {
        std::int32_t s, d;
        const char* path;
    };
    // With d = 0 the ratio is held at 32767 thousandths: 120 * 32.767 is 3932 when rounded, and
    // doubled 7864. A ratio of -1 gives -238 and not -240, because -120 plus a half is cut towards
    // zero to -119 before doubling.
    for (const row& r :
         {row{655360, 0, "d:\\tex\\fonts\\pk\\7864\\x.pk"}, row{0, 0, "d:\\tex\\fonts\\pk\\0\\x.pk"},
          row{-655360, 655360, "d:\\tex\\fonts\\pk\\-238\\x.pk"}}) {
        test_machine m;
        // No PK file is served in this test, so the path in the error message is what shows the
        // resolution.
        dvi_input.dvi_file = platform::memory_stream(fnt_def_rest(0, r.s, r.d, "", "x"));
        EXPECT_EQ(m.run_to_end([] { define_font(1); }), 1);
        EXPECT_EQ(m.recording.err,
                  nameless_error_text(std::string("PK file ") + r.path + " could not be opened"));
    }
}

}  // namespace

// A definition cut by the end of the file: the lengths read there count nothing, so the
// name is empty and no byte is taken for it, as for every other field at the end.
TEST(FontDefinition, ADefinitionCutBeforeItsNameHasAnEmptyName) {
    const auto whole = fnt_def_rest(0x01020304, 655360, 655360, "ab", "cmr10");
    struct row {
        const char* what;
        std::size_t kept;
        std::uint16_t a, l;
    };
    // The checksum and the two sizes take 4 bytes each, so 12 bytes end before both lengths. With
    // 13 the area's length 2 is read, but the name's length is not, and the name must stay empty
    // although two bytes are announced.
    for (const row& r : {row{"after the sizes", 12, 0, 0}, row{"after the area's length", 13, 2, 0}}) {
        test_machine m;
        dvi_input.dvi_file =
            platform::memory_stream({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(r.kept)});
        font_entry f;
        read_font_parameters(f, *dvi_input.dvi_file);
        EXPECT_EQ(f.a, r.a) << r.what;
        EXPECT_EQ(f.l, r.l) << r.what;
        EXPECT_EQ(f.font_name, "") << r.what;
        EXPECT_EQ(f.s, 655360) << r.what;
        // The stream is at its end, where get returns -1.
        EXPECT_EQ(dvi_input.dvi_file->get(), -1) << r.what;
    }
}
