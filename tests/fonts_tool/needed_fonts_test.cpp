// The PK files dvipeek-fonts names for a DVI file are those the previewer opens: both
// read documents made by TeX, the previewer in this process on a test machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "dvipeek-fonts/needed_fonts.h"
#include "fonts_tool/fonts_tool_support.h"
#include "platform/files/tex_drive.h"
#include "support/dvi_writer.h"
#include "support/processes.h"
#include "support/program_run.h"
#include "support/test_machine.h"

using namespace dvipeek_fonts;
using namespace test_support;

namespace fs = std::filesystem;

namespace {

// A font directory in DOS notation, so that the names show the previewer's own form.
const std::string font_dir = "F:\\fonts\\";

struct document_case {
    const char* dvi;    // in the source tree
    const char* fonts;  // its fonts/<dpi>/<name>.pk, in the source tree
    // Selects both the resolution asked of read_needed_fonts and whether the previewer is given
    // -s; the two must agree for the paths to match.
    font_use use;
    std::size_t pk_files;  // how many fonts the document needs at that resolution
};

// GoogleTest prints the parameter through this operator, so a failure shows the document and its
// -s option instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const document_case& c) {
    return o << c.dvi << (c.use == font_use::screen ? " -s" : "");
}

// A set drops order and repeats, because the previewer may open fonts in another order than the
// tool lists them. Tests that care about repeats check the size of read.fonts as well.
std::set<std::string> listed_paths(const needed_fonts_read& read) {
    std::set<std::string> paths;
    for (const needed_font& font : read.fonts) paths.insert(font.pk_path);
    return paths;
}

// Every PK file of the directory tree, under the DOS name the previewer forms for it.
void serve_fonts(test_machine& m, const std::string& fonts) {
    for (const auto& entry : fs::recursive_directory_iterator(source_path(fonts))) {
        if (entry.path().extension() != ".pk") continue;
        const std::string dpi = entry.path().parent_path().filename().string();
        // The directory just above the file gives the resolution: fonts/240/cmr10.pk is served as
        // F:\fonts\240\cmr10.pk. The key has to equal the name the previewer builds from FONTDIR,
        // or the font is not found.
        m.input.files[font_dir + dpi + "\\" + entry.path().filename().string()] =
            file_bytes(entry.path().string());
    }
}

std::set<std::string> opened_pk_files(const test_machine& m) {
    std::set<std::string> paths;
    for (const std::string& name : m.recording.opened) {
        // The length test comes first because size() - 3 would wrap round for a shorter name and
        // compare would then throw. It leaves the document itself, doc.dvi, out of the set.
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".pk") == 0) paths.insert(name);
    }
    return paths;
}

class NamedAsThePreviewerOpensThem : public testing::TestWithParam<document_case> {};

// Gets the same answer by two routes: the tool's reader works on the real file, while the
// previewer runs on a machine whose files are held in memory. The same font_dir goes to both, so
// the resulting names can be compared as strings.
TEST_P(NamedAsThePreviewerOpensThem, ForEachDocumentAndResolution) {
    const document_case& c = GetParam();
    const needed_fonts_read read = read_needed_fonts(source_path(c.dvi), font_dir, {c.use});
    ASSERT_EQ(read.error, "");

    test_machine m;
    m.input.env["FONTDIR"] = font_dir;
    m.input.files["doc.dvi"] = file_bytes(source_path(c.dvi));
    serve_fonts(m, c.fonts);
    std::vector<std::string> args = {"doc.dvi"};
    if (c.use == font_use::screen) args.insert(args.begin(), "-s");
    run_program(m, args);
    // A font absent from the served tree shows up here with the previewer's own message, which
    // says more than a difference between two sets.
    EXPECT_EQ(m.recording.err.find("could not be opened"), std::string::npos) << m.recording.err;

    EXPECT_EQ(listed_paths(read), opened_pk_files(m));
    // Two empty sets would compare equal above, so the expected count is checked too. It is taken
    // from the list and not from the set, so a font listed twice also fails.
    EXPECT_EQ(read.fonts.size(), c.pk_files);
}

// Each document appears once per use with the same count, since the use changes the resolution in
// the path and not the number of fonts.
INSTANTIATE_TEST_SUITE_P(
    TexDocuments, NamedAsThePreviewerOpensThem,
    testing::Values(
        document_case{"tests/fixtures/tex/pages.dvi", "tests/fixtures/tex/fonts", font_use::doubled, 8},
        document_case{"tests/fixtures/tex/pages.dvi", "tests/fixtures/tex/fonts", font_use::screen, 8},
        document_case{"tests/fixtures/tex/magstep.dvi", "tests/fixtures/tex/fonts", font_use::doubled, 3},
        document_case{"tests/fixtures/tex/magstep.dvi", "tests/fixtures/tex/fonts", font_use::screen, 3},
        document_case{"tests/fixtures/tex/magnified.dvi", "tests/fixtures/tex/fonts", font_use::doubled, 2},
        document_case{"tests/fixtures/tex/magnified.dvi", "tests/fixtures/tex/fonts", font_use::screen, 2},
        document_case{"examples/example.dvi", "examples/fonts", font_use::doubled, 14},
        document_case{"examples/example.dvi", "examples/fonts", font_use::screen, 14}));

TEST(NeededFonts, NamesTheResolutionOfEachSizeForEachUse) {
    // cmr10 at magstep 1 and at its design size, cmbx10 at magstep half: 288 and 240,
    // 262 doubled; 144, 120 and 131 at the screen's resolution.
    const needed_fonts_read read = read_needed_fonts(source_path("tests/fixtures/tex/magstep"), "d/",
                                                     {font_use::doubled, font_use::screen});
    ASSERT_EQ(read.error, "");
    std::vector<std::string> got;
    for (const needed_font& f : read.fonts) {
        // The directory is put in front unchanged and a backslash follows the resolution, so "d/"
        // yields mixed separators such as d/288\cmr10.pk.
        got.push_back((f.use == font_use::screen ? "-s " : "") + f.font_name + " " +
                      std::to_string(f.resolution) + " " + f.pk_path);
    }
    // Compared as a vector, so order counts: the fonts for the first use asked for, then those for
    // the second. Magstep half is a factor of 1.095, and 240 × 1.095 = 262.8 is expected as 262,
    // so the fraction is dropped and not rounded.
    EXPECT_EQ(got,
              (std::vector<std::string>{"cmbx10 262 d/262\\cmbx10.pk", "cmr10 288 d/288\\cmr10.pk",
                                        "cmr10 240 d/240\\cmr10.pk", "-s cmbx10 131 d/131\\cmbx10.pk",
                                        "-s cmr10 144 d/144\\cmr10.pk", "-s cmr10 120 d/120\\cmr10.pk"}));
}

TEST(NeededFonts, ListsAFontDefinedTwiceOnceAndDropsTheArea) {
    dvi_writer w;
    w.pre().bop(1).eop();
    w.define(font10(1, "cmr10"));
    w.define(font10(2, "cmr10"));
    // The two sizes are equal, so the font is not scaled and its path has the plain 240. The area
    // "tex/" must not show up in that path.
    w.define({3, 0, 655360, 655360, "tex/", "cmtt10"});
    w.post();
    const scratch_directory dir;
    const std::string dvi = dir.file("twice.dvi");
    write_file(dvi, w.bytes);
    const needed_fonts_read read = read_needed_fonts(dvi, "d/", {font_use::doubled});
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(listed_paths(read), (std::set<std::string>{"d/240\\cmr10.pk", "d/240\\cmtt10.pk"}));
    // The set above would hide a repeated cmr10; the list itself must hold two entries for the
    // three definitions.
    EXPECT_EQ(read.fonts.size(), 2u);
}

struct damaged_case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;  // after "<file>: "
};

TEST(NeededFonts, ReportsADviFileItCannotReadWithTheReason) {
    dvi_writer good;
    good.pre().bop(1).eop();
    good.define(font10(1, "cmr10"));
    good.post();
    std::vector<std::uint8_t> no_trailer = good.bytes;
    no_trailer.resize(no_trailer.size() - 6);
    dvi_writer format_3;
    // The earlier arguments are spelled out only to reach the last one, the format; the rest of
    // the file is well formed, so nothing else can cause the error.
    format_3.pre(tex_num, tex_den, 1000, "dvi_writer", 3).bop(1).eop().post();
    dvi_writer stray_nop;
    stray_nop.pre().bop(1).eop().post();
    // Put a nop where post_post stands: the postamble has no fonts, so it follows the
    // total page count.
    const std::size_t post_post_at = stray_nop.bytes.size() - 10;
    // Ten bytes from the end: one for post_post, four for the pointer to the postamble, one for
    // the format and four of trailing filler. If the writer ever ended a file differently, this
    // stops the test before the wrong byte is overwritten.
    ASSERT_EQ(stray_nop.bytes[post_post_at], dvi_op::post_post);
    stray_nop.bytes[post_post_at] = dvi_op::nop;

    const std::vector<damaged_case> cases = {
        {"text.dvi", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a DVI file: it does not begin with pre"},
        {"format.dvi", format_3.bytes, "DVI format = 3, can only process DVI format 2 files"},
        {"cut.dvi", no_trailer, "Bad end of DVI file"},
        {"nop.dvi", stray_nop.bytes, "POST_POST missing after fontdefs"},
    };
    const scratch_directory dir;
    for (const damaged_case& c : cases) {
        const std::string path = dir.file(c.name);
        write_file(path, c.bytes);
        const needed_fonts_read read = read_needed_fonts(path, "d/", {font_use::doubled});
        EXPECT_EQ(read.error, path + ": " + c.error) << c.name;
        // An error must come with no fonts, even where definitions could have been read before the
        // fault, as in cut.dvi.
        EXPECT_TRUE(read.fonts.empty()) << c.name;
    }
}

TEST(NeededFonts, LooksTheFileUpAsThePreviewerDoes) {
    // Without the suffix the name is tried again with .dvi; a missing file shows the
    // longer name, as the previewer's message does.
    EXPECT_EQ(read_needed_fonts(source_path("examples/example"), "d/", {font_use::doubled}).error, "");
    const std::string missing = source_path("examples/no-such-document");
    EXPECT_EQ(read_needed_fonts(missing, "d/", {font_use::doubled}).error,
              "can't find DVI file \"" + missing + ".dvi\"");
}

TEST(FontNames, OnlyPlainFileNamesAreSafe) {
    struct name_case {
        const char* name;
        bool safe;
    };
    // Position matters as well as the character: a hyphen or dot is accepted inside cm-super_x.2
    // but not at the start of -x or .cmr10. The hex escapes end where they should because r is not
    // a hex digit; a letter from a to f there would be taken into the escape.
    const name_case cases[] = {
        {"cmr10", true},   {"cm-super_x.2", true}, {"", false},        {"../cmr10", false}, {"a/b", false},
        {"a\\b", false},   {"c:cmr10", false},     {"--help", false},  {"-x", false},       {"..", false},
        {"cm r10", false}, {"cm\x01r", false},     {"cm\xe9r", false},
        // What kpathsea would expand: variables, braces, the home directory.
        {"$EVIL", false},  {"${EVIL}x", false},    {"cm{r,b}10", false}, {"~root", false},  {"cm~1", false},
        {".cmr10", false}, {"ec+lmr10", true},     {"cm'r", false},      {"cm;r", false},   {"cm*", false},
    };
    for (const name_case& c : cases)
        EXPECT_EQ(platform::is_plain_font_name(c.name), c.safe) << '"' << c.name << '"';
    for (const char* name : {"a/b", "a\\b", "c:x", "../x"})
        EXPECT_TRUE(font_name_leaves_directory(name)) << name;
    // This check is narrower than the one for plain names: -x, "cm r10" and ".." fail that one,
    // yet do not count here as leaving the directory.
    for (const char* name : {"cmr10", "-x", "cm r10", ".."})
        EXPECT_FALSE(font_name_leaves_directory(name)) << name;
}

}  // namespace
