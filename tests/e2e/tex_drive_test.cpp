// The TeX drive as a user meets it: documents just made by TeX previewed with no set-up,
// their fonts made by mktexpk on first use and found at once on the next run, the program's
// own output exactly as with every font present, progress only on a terminal, and the
// drive turned off as before. Each test has a font cache of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>

#include "e2e/terminal_tmux.h"
#include "e2e/tex_documents.h"
#include "fonts_tool/fonts_tool_support.h"
#include "platform/files/tex_drive.h"
#include "support/child_process.h"
#include "support/dvi_writer.h"
#include "support/processes.h"

using namespace test_support;

namespace {

namespace fs = std::filesystem;

const char* const plain_document =
    "\\font\\big=cmr10 scaled \\magstep1\n"
    "Plain \\TeX\\ with {\\bf bold}, {\\it italic} and {\\big larger} type,\n"
    "and $\\sum_{i=1}^n x_i^2 \\over \\sqrt{y}$ in mathematics.\n"
    "\\bye\n";

const char* const latex_document =
    "\\documentclass{article}\n"
    "\\begin{document}\n"
    "\\section{A section}\n"
    "Text in \\LaTeX{} with \\emph{emphasis}, \\textsf{sans serif} and $e^{i\\pi}+1=0$.\n"
    "\\end{document}\n";

const char* const latin_modern_document =
    "\\documentclass{article}\n"
    "\\usepackage[T1]{fontenc}\n"
    "\\usepackage{lmodern}\n"
    "\\begin{document}\n"
    "Latin Modern: \\textbf{bold}, \\emph{italic}, ``quotes'' and \\'accents.\n"
    "\\end{document}\n";

class TexDrive : public tex_documents {
protected:
    // A mktexpk first on PATH that makes nothing: it writes the ids of its shell and of the
    // sleep it waits for into `started`, and hangs.
    std::map<std::string, std::string> hanging_mktexpk(const std::string& started) {
        const std::string bin = work.file("hanging-bin");
        write_hanging_program(bin, "mktexpk", started);
        std::map<std::string, std::string> env = cache("cache");
        env["PATH"] = bin + ":" + std::getenv("PATH");
        return env;
    }

    // A document of one font that the installation has yet to make.
    std::string document_of_a_font_to_make() {
        dvi_writer w;
        w.pre().define(font10(0, "cmhanging10")).bop(1).eop().post();
        const std::string dvi = work.file("hanging.dvi");
        write_file(dvi, w.bytes);
        return dvi;
    }

    // Once the hanging mktexpk has started, `target` is sent SIGINT; true when the
    // mktexpk and its sleep both end after it.
    static bool break_ends_mktexpk(const std::string& started, pid_t target) {
        if (!wait_until([&] { return fs::exists(started); })) return false;
        pid_t shell = 0, sleeper = 0;
        std::ifstream(started) >> shell >> sleeper;
        if (shell <= 0 || sleeper <= 0) return false;
        kill(target, SIGINT);
        const bool ended = wait_until([&] { return process_ended(shell) && process_ended(sleeper); });
        if (!ended) {  // nothing left behind by a failed test
            kill(sleeper, SIGKILL);
            kill(shell, SIGKILL);
        }
        return ended;
    }
};

TEST_F(TexDrive, FixturesLookAsWithTheirBundledFontsAndPrintTheSame) {
    // Fonts made by tools/make-tex-fixtures.sh, at magsteps and at both resolutions.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"tests/fixtures/tex/magstep"},
                                                 {"-s", "tests/fixtures/tex/magstep"},
                                                 {"tests/fixtures/tex/pages"}}) {
        const std::string shown = testing::PrintToString(args);
        const process_result made = preview(args);
        ASSERT_EQ(made.pictures.size(), 3u) << shown << "\n" << made.err;
        expect_same_run(made, preview_from("tests/fixtures/tex/fonts/", args), shown);
        EXPECT_GT(lit_pixels(made.pictures[0]), 1000) << shown;
    }
}

TEST_F(TexDrive, PlainAndLatexDocumentsLookAsWithFontsMadeByTheFontsTool) {
    const std::string plain = typeset("plain", "tex", plain_document);
    const std::string latex = typeset("latex", "latex", latex_document);
    std::map<std::string, std::string> elsewhere = cache("tool");  // made apart, not copied
    const process_run made =
        run_fonts_binary({"--make", work.file("fonts"), "-d", plain + ".dvi", latex + ".dvi"}, elsewhere);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    for (const std::string& document : {plain, latex}) {
        const process_result from_tex = preview({document});
        ASSERT_EQ(from_tex.pictures.size(), 3u) << document << "\n" << from_tex.err;
        // The run that makes the fonts says exactly what a run with every font present says.
        expect_same_run(from_tex, preview_from(work.file("fonts") + "/", {document}), document);
        EXPECT_GT(lit_pixels(from_tex.pictures[0]), 500) << document;
    }
}

TEST_F(TexDrive, FontsMadeOnceAreFoundOnTheNextRunWithoutMktexpk) {
    const std::string plain = typeset("plain", "tex", plain_document);
    const process_result first = preview({plain});
    ASSERT_EQ(first.pictures.size(), 3u) << first.err;
    // With no mktexpk to be found, only fonts already made can be had.
    const process_result again = preview({plain}, {{"PATH", "/nonexistent"}});
    expect_same_run(again, first, "the second run");
    const process_result none_made =
        preview({typeset("other", "tex", "\\font\\x=cmr9 \\x nine\\bye\n")}, {{"PATH", "/nonexistent"}});
    EXPECT_NE(none_made.err.find("PK file d:\\tex\\fonts\\pk\\240\\cmr9.pk could not be opened"),
              std::string::npos)
        << none_made.err;
}

TEST_F(TexDrive, LatinModernTypeOneFontsPreviewWithNoSetUp) {
    const std::string document = typeset("lm", "latex", latin_modern_document);
    const process_result run = preview({document});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.pictures.size(), 3u) << run.err;
    EXPECT_GT(lit_pixels(run.pictures[0]), 500);
}

TEST_F(TexDrive, AFontThatCannotBeMadeEndsWithThePreviewersMessageAsWithTheDriveOff) {
    dvi_writer w;
    w.pre().define(font10(0, "cmnosuchfont")).bop(1).eop().post();
    const std::string dvi = work.file("missing.dvi");
    write_file(dvi, w.bytes);
    const process_result made = preview({dvi});
    const std::string message =
        "Err-- PK file d:\\tex\\fonts\\pk\\240\\cmnosuchfont.pk could not be opened\n\n";
    EXPECT_EQ(made.status, 1);
    EXPECT_NE(made.err.find(message), std::string::npos) << made.err;
    EXPECT_EQ(made.out, "");
    const process_result off = run_dvipeek({dvi}, three_bands, {{"DVIPEEK_TEX_DRIVE", "off"}});
    EXPECT_EQ(made.err, off.err);
}

// kpathsea waits for the mktexpk it runs and heeds no break; a break must end both.
TEST_F(TexDrive, ABreakWhileMktexpkRunsEndsItAndTheProgram) {
    const std::string dvi = document_of_a_font_to_make();
    const std::string started = work.file("mktexpk-started");
    std::map<std::string, std::string> env = hanging_mktexpk(started);
    env["DVIPEEK_TEX_DRIVE"] = "";
    const std::vector<std::string> environment = test_environment(env);
    child_process previewer = start_on_pipes("", [&] { exec_previewer(dvi, environment); });
    EXPECT_TRUE(break_ends_mktexpk(started, previewer.pid));
    const std::string said = read_to_end(previewer.output);
    // Before, the program waited for mktexpk until the child's minute was up.
    EXPECT_EQ(wait_for_exit(previewer), 1) << said;
    EXPECT_EQ(said.find("could not be opened"), std::string::npos) << said;
}

// The fonts tool catches no break: it ends by the signal, once mktexpk has been ended.
TEST_F(TexDrive, ABreakToTheFontsToolEndsTheMktexpkItRuns) {
    const std::string dvi = document_of_a_font_to_make();
    const std::string started = work.file("mktexpk-started");
    const std::vector<std::string> environment = test_environment(hanging_mktexpk(started));
    const std::string fonts = work.file("fonts");
    child_process tool = start_on_pipes("", [&] {
        std::vector<char*> argv = {const_cast<char*>(DVIPEEK_FONTS_BINARY), const_cast<char*>("--make"),
                                   const_cast<char*>(fonts.c_str()), const_cast<char*>(dvi.c_str()), nullptr};
        std::vector<char*> envp;
        for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execve(DVIPEEK_FONTS_BINARY, argv.data(), envp.data());
        _exit(127);
    });
    EXPECT_TRUE(break_ends_mktexpk(started, tool.pid));
    const std::string said = read_to_end(tool.output);
    EXPECT_EQ(wait_for_exit(tool), 128 + SIGINT) << said;
}

TEST_F(TexDrive, TurnedOffTheDefaultDirectoryHoldsNoFontsAndNothingIsMade) {
    const std::string plain = typeset("plain", "tex", plain_document);
    std::map<std::string, std::string> env = cache("cache");
    env["DVIPEEK_TEX_DRIVE"] = "off";
    const process_result off = run_dvipeek({plain}, three_bands, env);
    EXPECT_EQ(off.status, 1);
    EXPECT_EQ(off.out, "");
    EXPECT_NE(off.err.find("Err-- PK file d:\\tex\\fonts\\pk\\"), std::string::npos) << off.err;
    EXPECT_FALSE(fs::exists(work.file("cache"))) << "no font was made";
    // DVIPEEK_DRIVE_D keeps its meaning: a plain directory, and no TeX drive.
    const process_result mapped = preview({plain}, {{"DVIPEEK_DRIVE_D", work.file("nothing")}});
    EXPECT_NE(mapped.err.find("could not be opened"), std::string::npos) << mapped.err;
    EXPECT_FALSE(fs::exists(work.file("cache")));
}

TEST_F(TexDrive, ProgressShowsOnATerminalAndIsGoneBeforeThePrompt) {
    if (!tool_found("tmux") || !tool_found("script"))
        GTEST_SKIP() << "tmux and script (util-linux) are needed";
    typeset("hello", "tex", "Hello\\bye\n");
    const std::string written = written_before_the_prompt("hello");
    const std::string progress =
        "\rdvipeek: making font 1 of 1 with the TeX installation: cmr10 at 240 dpi\x1b[K";
    const std::size_t shown_at = written.find(progress);
    ASSERT_NE(shown_at, std::string::npos) << written;
    EXPECT_NE(written.find("\r\x1b[K\aHit <CR>", shown_at), std::string::npos) << written;
}

}  // namespace
