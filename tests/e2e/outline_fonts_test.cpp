// Outline fonts on the TeX drive as the previewer meets them when one cannot be drawn: the
// previewer's own message, as with the drive off, and on a terminal the drive's reason on
// the progress line, which stays.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "e2e/terminal_tmux.h"
#include "fonts_tool/fonts_tool_support.h"
#include "platform/files/outline_font.h"
#include "platform/files/tex_drive.h"
#include "support/dvi_writer.h"
#include "support/processes.h"

using namespace test_support;

namespace {

// Each test gets its own scratch directory with a document, a font map and the places where TeX
// may write generated fonts, so the user's own TeX trees do not decide the result.
class TexDriveOutlineFonts : public testing::Test {
protected:
    void SetUp() override {
        if (!platform::tex_drive::built_in() || !platform::renders_outline_fonts())
            GTEST_SKIP() << "dvipeek was built without kpathsea or FreeType";
        if (!tex_installed()) GTEST_SKIP() << "no TeX installation (texlive-base)";
        // The installation's font map replaced by one whose line names an outline that is
        // not installed.
        std::ofstream(work.file("pdftex.map")) << "ec-lmr10 LMRoman10-Regular <nosuch.pfb\n";
        // The page is empty: the font's definition alone has to bring up the message, with no
        // character set in it.
        dvi_writer w;
        w.pre().define(font10(0, "ec-lmr10")).bop(1).eop().post();
        write_file(work.file("doc.dvi"), w.bytes);
    }

    std::map<std::string, std::string> environment() const {
        return {{"TEXFONTMAPS", work.path().string()},
                {"TEXMFVAR", work.file("texmf-var")},
                {"VARTEXFONTS", work.file("texfonts")}};
    }

    scratch_directory work;
};

const char* const not_opened = "Err-- PK file d:\\tex\\fonts\\pk\\240\\ec-lmr10.pk could not be opened\n\n";
// The carriage return starts the progress line over, and the escape sequence at the end erases
// what a longer earlier text left to its right.
const std::string reason = "\rdvipeek: ec-lmr10 at 240 dpi: the outline nosuch.pfb is not installed\x1b[K";

TEST_F(TexDriveOutlineFonts, AnOutlineThatIsNotInstalledEndsWithThePreviewersMessageAsWithTheDriveOff) {
    std::map<std::string, std::string> on = environment(), off = environment();
    on["DVIPEEK_TEX_DRIVE"] = "";
    off["DVIPEEK_TEX_DRIVE"] = "off";
    const process_result drawn = run_dvipeek({work.file("doc")}, "\n", on);
    EXPECT_EQ(drawn.status, 1);
    EXPECT_NE(drawn.err.find(not_opened), std::string::npos) << drawn.err;
    // The whole error streams are compared, not just the message, so a single extra word from the
    // drive would fail here.
    EXPECT_EQ(drawn.err, run_dvipeek({work.file("doc")}, "\n", off).err)
        << "no reason where no terminal shows it";
}

TEST_F(TexDriveOutlineFonts, OnATerminalTheDrivesReasonStaysOnTheProgressLineBeforeTheMessage) {
    if (!tool_found("tmux") || !tool_found("script"))
        GTEST_SKIP() << "tmux and script (util-linux) are needed";
    std::ofstream run_script(work.file("run.sh"));
    run_script << "cd '" << work.path().string() << "'\n"
               << "unset FONTDIR DVIPEEK_DRIVE_D DVIPEEK_TEX_DRIVE DVIPEEK_SNAPSHOT DISPLAY WAYLAND_DISPLAY\n"
               << "export DVIPEEK_MONITOR=none";
    // The export line above is still open: each setting is added to it as name='value', and the
    // line feed that ends it opens the next statement.
    for (const auto& [name, value] : environment()) run_script << " " << name << "='" << value << "'";
    // script gives the previewer a terminal and, with -f, flushes its record after each write, so
    // the test can read it while the run goes on. The sleep keeps the pane open for the look at
    // its screen.
    run_script << "\ntimeout --foreground 120 script -qfec \"'" << DVIPEEK_BINARY << "' doc\" typescript\n"
               << "exec sleep 120\n";
    // Closed before tmux starts, so that the shell finds the script complete.
    run_script.close();
    tmux_session tmux("sh '" + work.file("run.sh") + "'", 100, 20);
    ASSERT_TRUE(tmux.started());
    // Reads the record from its beginning at each call; before script has created the file, the
    // result is an empty string.
    const auto written = [&] {
        std::ifstream typescript(work.file("typescript"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(typescript)), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(wait_until([&] { return written().find("could not be opened") != std::string::npos; }))
        << written();
    // One copy for all the checks below, so that the positions found refer to the same text.
    const std::string shown = written();
    const std::size_t reason_at = shown.find(reason);
    // Must stop the test here: npos plus the reason's length would wrap round to a small index.
    ASSERT_NE(reason_at, std::string::npos) << shown;
    // Ended by a line feed (the terminal adds its carriage return), not erased.
    const std::string after = shown.substr(reason_at + reason.size(), 2);
    EXPECT_TRUE(after.starts_with("\n") || after == "\r\n") << shown;
    // Searched from the reason on, which proves the order: first the reason, then the message.
    EXPECT_NE(shown.find("could not be opened", reason_at), std::string::npos) << shown;
    EXPECT_TRUE(screen_holds(tmux.screen(), "ec-lmr10 at 240 dpi: the outline nosuch.pfb is not installed"))
        << show_screen(tmux.screen());
}

}  // namespace
