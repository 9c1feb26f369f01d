// dvipeek-fonts among hostile surroundings: links planted in a font directory others can
// write, names from the DVI file made to drive the terminal, FIFOs where files belong,
// resolutions no PK file has, and a listing that cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <streambuf>

#include "dvipeek-fonts/fonts_tool.h"
#include "fonts_tool/fonts_tool_support.h"
#include "platform/files/tex_drive.h"
#include "support/dvi_writer.h"
#include "support/processes.h"

using namespace test_support;

namespace fs = std::filesystem;

namespace {

// A DVI file whose fonts are the test's: each at its size s for the design size 10pt.
std::string dvi_with(const scratch_directory& dir, const std::vector<dvi_font_def>& fonts) {
    dvi_writer w;
    w.pre().bop(1).eop();
    for (const dvi_font_def& font : fonts) w.define(font);
    w.post();
    const std::string path = dir.file("fonts.dvi");
    write_file(path, w.bytes);
    return path;
}

// The installation's font cache, holding a cmr10 for 240 dpi already, so that nothing waits
// for mktexpk.
class FontsToolHostile : public testing::Test {
protected:
    void SetUp() override {
        if (!platform::tex_drive::built_in()) GTEST_SKIP() << "dvipeek-fonts was built without kpathsea";
        const std::string cached = work.file("texmf-var/fonts/pk/ljfour/public/cm");
        fs::create_directories(cached);
        fs::copy_file(source_path("tests/fixtures/tex/fonts/240/cmr10.pk"), cached + "/cmr10.240pk");
        fs::create_directories(work.file("pk/240"));
        fs::create_directories(work.file("outside"));
    }
    process_run make(const std::string& dvi, std::map<std::string, std::string> env = {}) {
        env.emplace("TEXMFVAR", work.file("texmf-var"));
        env.emplace("VARTEXFONTS", work.file("texfonts"));
        return run_fonts_binary({"--make", work.file("pk"), "-d", dvi}, env);
    }
    std::string cmr10_dvi() { return dvi_with(work, {font10(0, "cmr10")}); }
    std::vector<std::uint8_t> cmr10_bytes() {
        return file_bytes(source_path("tests/fixtures/tex/fonts/240/cmr10.pk"));
    }

    scratch_directory work;
};

TEST_F(FontsToolHostile, APlantedLinkIsReplacedNeverWrittenThrough) {
    const std::string victim = work.file("outside/victim");
    write_file(victim, {'k', 'e', 'e', 'p'});
    // Where an earlier version wrote its partial file, and the target itself.
    fs::create_symlink(victim, work.file("pk/240/cmr10.pk.part"));
    fs::create_symlink(work.file("outside/new"), work.file("pk/240/cmr10.pk"));
    const process_run run = make(cmr10_dvi());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(file_bytes(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(work.file("outside/new")));
    EXPECT_FALSE(fs::is_symlink(work.file("pk/240/cmr10.pk")));
    EXPECT_EQ(file_bytes(work.file("pk/240/cmr10.pk")), cmr10_bytes());
}

TEST_F(FontsToolHostile, ALinkedResolutionDirectoryIsRefused) {
    fs::remove(work.file("pk/240"));
    fs::create_directory_symlink(work.file("outside"), work.file("pk/240"));
    const process_run run = make(cmr10_dvi());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("dvipeek-fonts: cmr10 at 240 dpi cannot be made: " + work.file("pk") +
                           "/240 is not a directory (a symbolic link is not followed)\n"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_empty(work.file("outside")));
}

TEST_F(FontsToolHostile, MadeFontsGetThePermissionsTheUmaskGives) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        fs::remove_all(work.file("pk"));
        const mode_t before = umask(mask);  // the child takes it over
        const process_run run = make(cmr10_dvi());
        umask(before);
        ASSERT_EQ(run.status, 0) << run.err;
        struct stat info {};
        ASSERT_EQ(stat(work.file("pk/240/cmr10.pk").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

TEST_F(FontsToolHostile, FifosAreRefusedWithoutWaiting) {
    // As the DVI file, as a PK file in the font directory, and as the installation's file
    // (a FIFO in the directory where kpathsea looks first).
    ASSERT_EQ(mkfifo(work.file("doc.dvi").c_str(), 0600), 0);
    const process_run dvi = run_fonts_binary({"-a", work.file("pk") + "/", work.file("doc.dvi")});
    EXPECT_EQ(dvi.status, 2);
    EXPECT_NE(dvi.err.find("can't find DVI file"), std::string::npos) << dvi.err;

    ASSERT_EQ(mkfifo(work.file("pk/240/cmr10.pk").c_str(), 0600), 0);
    const process_run listed = run_fonts_binary({"-a", work.file("pk") + "/", "-d", cmr10_dvi()});
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(listed.out.find("missing  default " + work.file("pk") + "/240/cmr10.pk\n"), std::string::npos)
        << listed.out;

    fs::remove_all(work.file("texmf-var"));
    ASSERT_EQ(mkfifo(work.file("cmr12.240pk").c_str(), 0600), 0);
    const process_run made = make(dvi_with(work, {font10(0, "cmr12")}), {{"KPSE_DOT", work.path().string()}});
    EXPECT_EQ(made.status, 1);
    EXPECT_NE(made.err.find("cmr12.240pk is not a regular file\n"), std::string::npos) << made.err;
}

TEST_F(FontsToolHostile, NamesAndSettingsAreShownWithTheirControlsAsQuestionMarks) {
    const std::string forged =
        "x\x1b]0;owned\x07\x1b[2J\nall 99 PK files are present\x9b"
        "1m\xc2\x9b"
        "2J";
    const std::string dvi = dvi_with(work, {font10(0, forged)});
    const process_run listed = run_fonts_binary(
        {dvi}, {{"FONTDIR", work.file("pk") + "\x1b]0;t\x07"}, {"DVIPEEK_TEX_DRIVE", "off"}});
    const std::string shown = "x?]0;owned??[2J?all 99 PK files are present?1m?2J";
    EXPECT_NE(listed.out.find("missing  default " + work.file("pk") + "?]0;t?240/" + shown + ".pk\n"),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.err.find("FONTDIR=" + work.file("pk") + "?]0;t? does not end in / or \\"),
              std::string::npos)
        << listed.err;
    for (const std::string& text : {listed.out, listed.err}) {
        EXPECT_EQ(text.find_first_of("\x1b\x07\x9b"), std::string::npos) << text;
        EXPECT_EQ(text.find("\nall 99"), std::string::npos) << text;
    }
    const process_run refused = run_fonts_binary({dvi}, {{"DVIPEEK_TEX_DRIVE", "\x1b[2Jon"}});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "dvipeek-fonts: DVIPEEK_TEX_DRIVE=?[2Jon: no such choice (on, off)\n");
}

// kpathsea expands $EVIL in a name it is given into the variable's value, here a PK file
// outside every font tree: neither the previewer nor the tool may reach it.
TEST_F(FontsToolHostile, NamesThatKpathseaWouldExpandAreNotFound) {
    write_file(work.file("outside/evil.240pk"), cmr10_bytes());
    const std::string dvi = dvi_with(work, {font10(0, "$EVIL")});
    const std::map<std::string, std::string> env = {{"EVIL", work.file("outside/evil")},
                                                    {"TEXMFVAR", work.file("texmf-var")},
                                                    {"VARTEXFONTS", work.file("texfonts")}};
    const process_run made = make(dvi, env);
    EXPECT_EQ(made.status, 1);
    EXPECT_NE(made.out.find("failed   default " + work.file("pk") + "/240/$EVIL.pk\n"), std::string::npos)
        << made.out << made.err;
    EXPECT_FALSE(fs::exists(work.file("pk/240/$EVIL.pk")));
    std::map<std::string, std::string> previewing = env;
    previewing["DVIPEEK_TEX_DRIVE"] = "";
    const process_result shown = run_dvipeek({dvi}, "\n", previewing);
    EXPECT_NE(shown.err.find("Err-- PK file d:\\tex\\fonts\\pk\\240\\$EVIL.pk could not be opened"),
              std::string::npos)
        << shown.err;
    EXPECT_TRUE(shown.pictures.empty());
}

TEST_F(FontsToolHostile, ResolutionsBelowOneAreRefusedAndNothingIsMade) {
    // s of -1, 0 and a tiny positive size give resolution numbers -238, 0 and 0.
    const std::string dvi = dvi_with(
        work, {dvi_font_def{0, 0, -655360, 655360, "", "cmr10"}, dvi_font_def{1, 0, 0, 655360, "", "cmr12"},
               dvi_font_def{2, 0, 1, 655360, "", "cmr17"}});
    const process_run run = make(dvi);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("refused  default " + work.file("pk") + "/-238/cmr10.pk\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("refused  default " + work.file("pk") + "/0/cmr12.pk\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("dvipeek-fonts: cmr10 at -238 dpi: no PK file has a resolution below 1 dpi\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(work.file("pk")), fs::directory_iterator()), 1)
        << "only the empty 240 of the set-up";
}

// A stream whose every write fails, as on a full disk.
class full_disk : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(FontsToolHostile, AListingThatCannotBeWrittenEndsWithStatusTwo) {
    std::string dir = work.file("pk") + "/", dvi = cmr10_dvi();
    std::string program = "dvipeek-fonts", area = "-a";
    char* argv[] = {program.data(), area.data(), dir.data(), dvi.data(), nullptr};
    full_disk disk;
    std::ostream out(&disk);
    std::ostringstream err;
    EXPECT_EQ(dvipeek_fonts::run_fonts_tool(4, argv, out, err), 2);
    EXPECT_EQ(err.str(), "dvipeek-fonts: the listing cannot be written to standard output\n");
}

}  // namespace
