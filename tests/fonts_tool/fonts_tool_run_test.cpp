// dvipeek-fonts run as a user runs it: what it lists, what it makes with the TeX
// installation, and the exit status that tells which.
#include <gtest/gtest.h>

#include <filesystem>

#include "fonts_tool/fonts_tool_support.h"
#include "support/dvi_writer.h"
#include "support/processes.h"

using namespace test_support;

namespace fs = std::filesystem;

namespace {

int count_lines_starting(const std::string& text, const std::string& start) {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, start.size(), start) == 0) ++count;
        if (text.find('\n', at) == std::string::npos) break;
    }
    return count;
}

struct run_case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int status;
    std::string out_part;  // a piece of standard output
    std::string err_part;  // a piece of standard error, or "" for none at all
};

TEST(FontsToolRun, ExitStatusTellsWhetherEveryFontIsThere) {
    const std::string example = "examples/example";
    const run_case cases[] = {
        {{"--help"}, {}, 0, "Usage: dvipeek-fonts [OPTION]... DVIFILE...\n", ""},
        {{"--version"}, {}, 0, "dvipeek-fonts (dvipeek) ", ""},
        {{example}, {{"FONTDIR", "examples/fonts/"}}, 0, "all 28 PK files are present\n", ""},
        {{"-a", "examples/fonts/", "-s", example},
         {{"FONTDIR", "elsewhere/"}},
         0,
         "present  -s      examples/fonts/173/cmbx10.pk\n",
         ""},
        {{example}, {}, 1, "missing  default d:\\tex\\fonts\\pk\\346\\cmbx10.pk\n", ""},
        // A drive stands for the directory its DVIPEEK_DRIVE_ setting names, as in dvipeek.
        {{"-a", "f:\\fonts\\", example},
         {{"DVIPEEK_DRIVE_F", source_path("examples")}},
         0,
         "present  default f:\\fonts\\240\\cmr10.pk\n",
         ""},
        {{"-a", "examples/fonts", "-d", example},
         {},
         1,
         "14 of 14 PK files are missing\n",
         "dvipeek-fonts: -a examples/fonts does not end in / or \\: dvipeek runs the directory and the "
         "resolution together, as in the names below\n"},
        {{example},
         {{"FONTDIR", "examples/fonts"}},
         1,
         "missing  default examples/fonts240/cmr10.pk\n",
         "dvipeek-fonts: FONTDIR=examples/fonts does not end in / or \\"},
        {{}, {}, 2, "", "dvipeek-fonts: no DVI file named\nTry 'dvipeek-fonts --help'"},
        {{"--no-such-option", example}, {}, 2, "", "Try 'dvipeek-fonts --help' for more information.\n"},
        {{"examples/nothing"}, {}, 2, "", "dvipeek-fonts: can't find DVI file \"examples/nothing.dvi\"\n"},
    };
    for (const run_case& c : cases) {
        const process_run run = run_fonts_binary(c.args, c.env);
        const std::string shown = testing::PrintToString(c.args);
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.status, c.status) << shown << "\n" << run.out << run.err;
        EXPECT_NE(run.out.find(c.out_part), std::string::npos) << shown << "\n" << run.out;
        if (c.err_part.empty()) {
            EXPECT_EQ(run.err, "") << shown;
        } else {
            EXPECT_NE(run.err.find(c.err_part), std::string::npos) << shown << "\n" << run.err;
        }
    }
}

// A DVI file whose fonts are named by the test.
std::string dvi_with_fonts(const scratch_directory& dir, const std::vector<std::string>& names) {
    dvi_writer w;
    w.pre().bop(1).eop();
    std::int32_t k = 0;
    for (const std::string& name : names) w.define(font10(k++, name));
    w.post();
    const std::string path = dir.file("fonts.dvi");
    write_file(path, w.bytes);
    return path;
}

TEST(FontsToolRun, RefusesAFontNameThatReachesOutOfTheDirectory) {
    const scratch_directory dir;
    const std::string dvi = dvi_with_fonts(dir, {"../../escape"});
    const std::string out = dir.file("out");
    const process_run run = run_fonts_binary({"--make", out, dvi});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("refused  default " + out + "/240/../../escape.pk\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("the font name \"../../escape\" reaches outside the font directory"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(out)) << "nothing is made for a refused name";
}

TEST(FontsToolRun, ADocumentWithoutFontsNeedsNothing) {
    const scratch_directory dir;
    const process_run run = run_fonts_binary({"--make", dir.file("out"), dvi_with_fonts(dir, {})});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "no fonts are defined\n");
    EXPECT_EQ(run.err, "");
}

TEST(FontsToolRun, HandsNoNameToTheTexToolsThatTheyWouldTakeForAnOption) {
    const scratch_directory dir;
    const std::string dvi = dvi_with_fonts(dir, {"--help"});
    const std::string out = dir.file("out");
    const process_run run = run_fonts_binary({"--make", out, "-s", dvi});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("failed   -s      " + out + "/120/--help.pk\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("--help at 120 dpi cannot be made: the name is not a plain file name"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(out));
}

class FontsToolMake : public testing::Test {
protected:
    void SetUp() override {
        if (!tex_installed()) {
            GTEST_SKIP() << "mktexpk and kpsewhich are not on PATH: these tests need a TeX "
                            "installation (Debian's texlive-binaries and texlive-base, which "
                            "tools/install-deps.sh installs)";
        }
    }
    // mktexpk writes its own copy of every font it makes under TEXMFVAR (or VARTEXFONTS,
    // as the installation says): fresh ones keep the fonts from being taken from an
    // earlier run, and the user's cache clean.
    process_run make(const std::vector<std::string>& args) {
        return run_fonts_binary(
            args, {{"TEXMFVAR", work.file("texmf-var")}, {"VARTEXFONTS", work.file("texfonts")}});
    }
    scratch_directory work;
};

TEST_F(FontsToolMake, MakesFontsThatThePreviewerShowsAsTheBundledOnes) {
    const std::string fonts = work.file("fonts");
    const process_run made = make({"--make", fonts, "tests/fixtures/tex/magstep.dvi"});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    EXPECT_EQ(count_lines_starting(made.out, "made "), 6) << made.out;
    EXPECT_NE(made.out.find("6 PK files: 6 made, 0 present already, 0 could not be made\n"),
              std::string::npos)
        << made.out;
    for (const char* file :
         {"288/cmr10.pk", "240/cmr10.pk", "262/cmbx10.pk", "144/cmr10.pk", "120/cmr10.pk", "131/cmbx10.pk"}) {
        EXPECT_TRUE(fs::is_regular_file(fonts + "/" + file)) << file;
    }

    // The fonts now there are listed as present, and a second run makes nothing.
    const process_run again = make({"--make", fonts, "tests/fixtures/tex/magstep.dvi"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(count_lines_starting(again.out, "present "), 6) << again.out;

    // Metafont made them as the bundled ones were made, so every band looks the same.
    const std::vector<std::vector<std::string>> previews = {{"tests/fixtures/tex/magstep"},
                                                            {"-s", "tests/fixtures/tex/magstep"}};
    for (const auto& args : previews) {
        const std::string shown = testing::PrintToString(args);
        const auto ours = run_dvipeek(args, "\n  ", {{"FONTDIR", fonts + "/"}});
        const auto bundled = run_dvipeek(args, "\n  ", {{"FONTDIR", "tests/fixtures/tex/fonts/"}});
        ASSERT_EQ(ours.pictures.size(), 3u) << shown << ours.err;
        ASSERT_EQ(bundled.pictures.size(), 3u) << shown << bundled.err;
        for (std::size_t band = 0; band < 3; ++band) {
            EXPECT_EQ(ours.pictures[band].bits, bundled.pictures[band].bits) << shown << " band " << band;
        }
        // The three lines of text stand above the rule on row 126.
        int text_pixels = 0;
        for (int y = 0; y < 124; ++y) {
            for (int x = 0; x < ours.pictures[0].width; ++x) text_pixels += ours.pictures[0].lit(x, y);
        }
        EXPECT_GT(text_pixels, 1000) << shown;
    }
}

TEST_F(FontsToolMake, TakesAPkFileOfTheResolutionThatKpsewhichFinds) {
    // A PK file the TeX installation has already: its font cache holds a cmr10 for 240 dpi,
    // made for another printer, where mktexpk would not look for one of its own (the bytes
    // of the 120 dpi font, to tell it from one that mktexpk makes).
    const std::string cache = work.file("texmf-var/fonts/pk/cx/public/cm");
    fs::create_directories(cache);
    const std::vector<std::uint8_t> cached = file_bytes(source_path("tests/fixtures/tex/fonts/120/cmr10.pk"));
    write_file(cache + "/cmr10.240pk", cached);

    const std::string fonts = work.file("fonts");
    const process_run run = make({"--make", fonts, "-d", dvi_with_fonts(work, {"cmr10"})});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(file_bytes(fonts + "/240/cmr10.pk"), cached);
}

TEST_F(FontsToolMake, SaysWhichFontCannotBeMadeAndMakesTheOthers) {
    const std::string dvi = dvi_with_fonts(work, {"cmr10", "cmnosuchfont"});
    const std::string fonts = work.file("fonts");
    const process_run run = make({"--make", fonts, "-d", dvi});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("made     default " + fonts + "/240/cmr10.pk\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("failed   default " + fonts + "/240/cmnosuchfont.pk\n"), std::string::npos)
        << run.out;
    EXPECT_NE(
        run.err.find("dvipeek-fonts: cmnosuchfont at 240 dpi cannot be made: no Metafont source or Type 1 "
                     "font for cmnosuchfont in the TeX installation\n"),
        std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_regular_file(fonts + "/240/cmr10.pk"));
    EXPECT_FALSE(fs::exists(fonts + "/240/cmnosuchfont.pk"));
    EXPECT_EQ(std::distance(fs::directory_iterator(fonts + "/240"), fs::directory_iterator()), 1)
        << "nothing but cmr10.pk is left in the directory";
}

}  // namespace
