// Documents with virtual fonts as a user meets them: PSNFSS's Times and Palatino previewed
// with no set-up, exactly as the same documents flattened by hand with dvicopy; dvicopy run
// only for such a document and only while the TeX drive is on; a dvicopy that fails leaves
// the document as it is, with its reason on the status line; the fonts tool lists and
// makes what the previewer opens. Each test has a font cache of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "e2e/terminal_tmux.h"
#include "e2e/tex_documents.h"
#include "fonts_tool/fonts_tool_support.h"
#include "support/child_process.h"
#include "support/dvi_writer.h"

using namespace test_support;

namespace {

// One case of the parameterized test below. The name is also the stem of the TeX file and the
// suffix of the test's name, so it keeps to letters, digits and underscores.
struct psnfss_document {
    const char* name;
    const char* preamble;
};

// Other tests take entry 0 for their "times" document, and some of them look for ptmr7t and ptmr8r
// by name. Putting another entry first changes what those tests typeset.
const psnfss_document psnfss_documents[] = {
    {"mathptmx", "\\usepackage{mathptmx}\n"},
    {"times", "\\usepackage[T1]{fontenc}\n\\usepackage{times}\n"},
    {"mathpazo", "\\usepackage{mathpazo}\n"},
};

// Uses a heading, bold, italic, accents and mathematics so that one short page needs several
// fonts; the progress test relies on there being more than four.
std::string latex_with(const std::string& preamble) {
    return "\\documentclass{article}\n" + preamble +
           "\\begin{document}\n"
           "\\section{Virtual fonts}\n"
           "Text in a virtual font, \\textbf{bold}, \\emph{italic}, ``quotes'' and \\'accents;\n"
           "mathematics $\\sum_{i=1}^n \\alpha_i x^2 \\le \\sqrt{y}$.\n"
           "\\end{document}\n";
}

// The counterpart with no virtual fonts, for which dvicopy has nothing to do.
const char* const plain_document = "Plain \\TeX\\ in Computer Modern, {\\bf bold}.\\bye\n";

class VirtualFonts : public tex_documents {
protected:
    void SetUp() override {
        tex_documents::SetUp();
        // GTEST_SKIP in the base returns from the base's SetUp only. Without this test the check
        // for dvicopy would still run after a skip.
        if (IsSkipped()) return;
        if (!tool_found("dvicopy")) GTEST_SKIP() << "dvicopy (Debian's texlive-binaries) is needed";
    }

    // Takes and returns a path without its suffix, as typeset and preview do. It runs with
    // environment(), not with a PATH from dvicopy_that, so it adds nothing to dvicopy.runs.
    std::string flattened_by_hand(const std::string& document) {
        const process_run flat =
            run_process({"dvicopy", document + ".dvi", document + "-flat.dvi"}, "", environment());
        EXPECT_EQ(flat.status, 0) << flat.err;
        return document + "-flat";
    }

    // A directory put first on PATH whose dvicopy notes each run (its arguments, a line)
    // in dvicopy.runs and then does what `body` says ("exec dvicopy" for the real one).
    std::map<std::string, std::string> dvicopy_that(const std::string& body) {
        const std::string bin = work.file("bin");
        std::filesystem::create_directories(bin);
        const char* path = std::getenv("PATH");
        // A std::string cannot be built from the null pointer getenv gives for an unset PATH,
        // hence the fallback.
        const std::string real_path = path != nullptr ? path : "/usr/bin:/bin";
        // The run is noted before the body, so it counts even when the body fails. PATH is set
        // back to the real one first, because "exec dvicopy" would otherwise find this same script
        // and start it over and over.
        std::ofstream(bin + "/dvicopy") << "#!/bin/sh\n"
                                        << "echo \"$@\" >> '" << runs() << "'\n"
                                        << "PATH='" << real_path << "'\n"
                                        << body << "\n";
        // A file made by ofstream has no execute permission, and the script could not be run from
        // PATH without it.
        chmod((bin + "/dvicopy").c_str(), 0755);
        // Only PATH is returned. A test that does not go through preview has to add the font cache
        // and the drive setting itself.
        return {{"PATH", bin + ":" + real_path}};
    }
    std::string runs() const { return work.file("dvicopy.runs"); }
    // No file means no run so far, which reads as the empty string. Runs add up over a test, as
    // the script appends.
    std::string runs_noted() const { return std::filesystem::exists(runs()) ? read_file(runs()) : ""; }
};

// The fixture is a testing::Test already, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PsnfssDocuments : public VirtualFonts, public testing::WithParamInterface<psnfss_document> {};

TEST_P(PsnfssDocuments, PreviewWithNoSetUpAsFlattenedByHand) {
    const std::string document = typeset(GetParam().name, "latex", latex_with(GetParam().preamble));
    // Previewed before the flattened copy exists and with an empty cache, so the fonts have to be
    // found and made by way of the virtual ones. An empty stderr then means that no font was
    // missed.
    const process_result served = preview({document});
    EXPECT_EQ(served.err, "");
    ASSERT_EQ(served.pictures.size(), 3u) << served.err;
    EXPECT_GT(lit_pixels(served.pictures[0]), 500);
    // The fonts are in the cache now: the flattened file finds the same ones.
    expect_same_run(served, preview({flattened_by_hand(document)}), GetParam().name);
}

// Found by googletest through the argument's namespace; without it a failure would print the
// struct as raw bytes.
void PrintTo(const psnfss_document& document, std::ostream* out) { *out << document.name; }

// Gives the tests readable names, such as
// Psnfss/PsnfssDocuments.PreviewWithNoSetUpAsFlattenedByHand/mathptmx in place of a trailing
// index.
INSTANTIATE_TEST_SUITE_P(Psnfss, PsnfssDocuments, testing::ValuesIn(psnfss_documents),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VirtualFonts, DvicopyRunsOnlyForADocumentWithThemAndOnlyWithTheTexDrive) {
    const std::string plain = typeset("plain", "tex", plain_document);
    const std::string times = typeset("times", "latex", latex_with(psnfss_documents[0].preamble));
    // Passes its arguments on to the real dvicopy, so the previews work as usual while each run
    // leaves a line.
    const auto noted = dvicopy_that("exec dvicopy \"$@\"");
    const process_result as_it_is = preview({plain}, noted);
    ASSERT_EQ(as_it_is.pictures.size(), 3u) << as_it_is.err;
    EXPECT_EQ(runs_noted(), "") << "no dvicopy for Computer Modern";

    std::map<std::string, std::string> off = noted;
    // preview adds its empty drive setting only where none is given, so this "off" reaches
    // dvipeek.
    off["DVIPEEK_TEX_DRIVE"] = "off";
    const process_result drive_off = preview({times}, off);
    EXPECT_NE(drive_off.err.find("Err-- PK file d:\\tex\\fonts\\pk\\"), std::string::npos) << drive_off.err;
    EXPECT_EQ(runs_noted(), "") << "no dvicopy with the drive off";

    // The notes were still empty after the two previews above, so a line found now comes from this
    // one.
    const process_result expanded = preview({times}, noted);
    ASSERT_EQ(expanded.pictures.size(), 3u) << expanded.err;
    // Once, on a copy of the document's own: a name dvicopy cannot take for an option.
    const std::string run = runs_noted();
    EXPECT_EQ(std::count(run.begin(), run.end(), '\n'), 1) << run;
    EXPECT_EQ(run.front(), '/') << run;
    EXPECT_TRUE(run.ends_with("/document.dvi\n")) << run;
}

// The expected words come from a preview with the drive off, where dvipeek reads the document
// unexpanded and reports the font it cannot open.
TEST_F(VirtualFonts, WhereDvicopyFailsOrIsMissingTheDocumentIsReadAsItIs) {
    const std::string times = typeset("times", "latex", latex_with(psnfss_documents[0].preamble));
    std::map<std::string, std::string> off = {{"DVIPEEK_TEX_DRIVE", "off"}};
    const process_result as_it_is = preview({times}, off);
    // Makes sure that the run to compare with did stop at a missing font.
    ASSERT_NE(as_it_is.err.find("could not be opened"), std::string::npos) << as_it_is.err;
    const std::map<std::string, std::string> failing[] = {
        dvicopy_that("echo; echo 'Bad VF file = ptmr7t loc=300' >&2; echo ' Use VFtoVP' >&2; exit 1"),
        dvicopy_that("printf 'half a DVI file'"),  // status 0, but no DVI file
        dvicopy_that("kill -KILL $$"),
        {{"PATH", work.file("nothing")}},
    };
    for (const auto& env : failing) {
        const process_result run = preview({times}, env);
        EXPECT_EQ(run.err, as_it_is.err) << env.at("PATH");
        EXPECT_EQ(run.out, as_it_is.out);
        EXPECT_EQ(run.status, 1);
    }
}

TEST_F(VirtualFonts, AWatchedDocumentIsExpandedAgainAtEachReload) {
    // Both DVI files are held in memory, so the watched file can start as one document and be
    // overwritten with the other.
    const std::string plain = read_file(typeset("plain", "tex", plain_document) + ".dvi");
    const std::string times_path = typeset("times", "latex", latex_with(psnfss_documents[0].preamble));
    const std::string times = read_file(times_path + ".dvi");
    const process_result flat = preview({flattened_by_hand(times_path)});  // and the fonts made
    ASSERT_EQ(flat.pictures.size(), 3u) << flat.err;
    // The watched file has a name of its own; the files TeX wrote stay as they are.
    const std::string document = work.file("watched.dvi"), frames = work.file("frames");
    std::filesystem::create_directories(frames);
    std::ofstream(document, std::ios::binary) << plain;
    std::map<std::string, std::string> env = cache("cache");
    env.insert({{"DVIPEEK_TEX_DRIVE", ""}, {"DVIPEEK_MONITOR", "none"}, {"DVIPEEK_WATCH", "on"},
                {"DVIPEEK_SNAPSHOT", frames + "/frame-%03d.pbm"}});
    background_process dvipeek({DVIPEEK_BINARY, document}, test_environment(env), work.file("out"),
                               work.file("err"));
    // Answers the prompt, which brings up the first frame.
    dvipeek.write_input("\n");
    // Waits for the whole snapshot before reading it, so a file still being written is not taken
    // for a frame. The path has two fixed zeros before the number, which matches %03d for n from 1
    // to 9 only.
    const auto frame = [&](int n) {
        const std::string path = frames + "/frame-00" + std::to_string(n) + ".pbm";
        // A row of 720 pixels takes 720 / 8 = 90 bytes, and 348 rows take 31320. With the 11 bytes
        // of header a complete file has 31331.
        constexpr std::uintmax_t pbm_size = 11 + 90 * 348;  // "P4\n720 348\n" and the rows
        EXPECT_TRUE(wait_until([&] {
            // With an error code, file_size does not throw for a missing file but returns the
            // largest value, which is not pbm_size, so the wait goes on.
            std::error_code error;
            return std::filesystem::file_size(path, error) == pbm_size;
        })) << "no frame " << n << "\n" << read_file(work.file("err"));
        return read_pbm_file(path);
    };
    EXPECT_GT(lit_pixels(frame(1)), 100);
    std::ofstream(document, std::ios::binary | std::ios::trunc) << times;
    // The second frame must equal the top band of the flattened document. A reload that skipped
    // dvicopy would lack the fonts for it.
    EXPECT_EQ(frame(2).bits, flat.pictures[0].bits) << "the new copy, expanded";
    dvipeek.write_input("q");
    EXPECT_TRUE(dvipeek.wait_for_end());
    EXPECT_EQ(read_file(work.file("err")), "");
}

TEST_F(VirtualFonts, AVirtualFontLeftUnexpandedSaysWhyOnTheTerminalBeforeThePreviewersMessage) {
    typeset("times", "latex", latex_with(psnfss_documents[0].preamble));
    std::map<std::string, std::string> env = cache("cache");
    env["PATH"] = work.file("nothing");  // no dvicopy, nor mktexpk
    env["DVIPEEK_TEX_DRIVE"] = "";
    env["DVIPEEK_MONITOR"] = "none";
    const std::vector<std::string> environment = test_environment(env);
    const std::string document = work.file("times.dvi");
    // Runs on a terminal because the reason is written there; the tests that read stderr through
    // preview expect none of it.
    auto child = start_on_terminal([&] { exec_previewer(document, environment); });
    const std::string written = read_to_end(child.terminal);
    EXPECT_EQ(wait_for_exit(child), 1);
    // The position is kept so that the next search starts from it: the previewer's own message has
    // to come after the reason, not merely be somewhere in the output.
    const std::size_t reason =
        written.find(" at 240 dpi: a virtual font (.vf); virtual fonts not expanded: dvicopy cannot be run: ");
    ASSERT_NE(reason, std::string::npos) << written;
    EXPECT_NE(written.find("could not be opened", reason), std::string::npos) << written;
}

TEST_F(VirtualFonts, ADvicopyThatFailsSaysWhyOnTheStatusLine) {
    if (!tool_found("tmux")) GTEST_SKIP() << "tmux is needed";
    typeset("plain", "tex", plain_document);
    // kpathsea finds a virtual cmr10 here; the failing dvicopy leaves the document as it
    // is, whose cmr10 is the PK font.
    std::filesystem::create_directories(work.file("vf"));
    // The file only has to exist under this name for cmr10 to count as virtual. Its content does
    // not matter, as the dvicopy of this test fails without opening it.
    std::ofstream(work.file("vf/cmr10.vf")) << "not read";
    const auto failing = dvicopy_that("echo 'Bad VF file = cmr10 loc=0' >&2; exit 1");
    // VFFONTS is what leads kpathsea to the vf directory. The closing sleep keeps the pane open
    // after dvipeek has ended, so a failure can still show the screen.
    std::ofstream(work.file("run.sh"))
        << "cd '" << work.path().string() << "'\n"
        << "unset FONTDIR DVIPEEK_DRIVE_D DVIPEEK_TEX_DRIVE DVIPEEK_SNAPSHOT DISPLAY WAYLAND_DISPLAY\n"
        << "export DVIPEEK_MONITOR=terminal DVIPEEK_TERMINAL_GRAPHICS=braille DVIPEEK_STATUS=on"
        << " PATH='" << failing.at("PATH") << "' VFFONTS='" << work.file("vf") << "'"
        << " TEXMFVAR='" << work.file("cache/texmf-var") << "' VARTEXFONTS='" << work.file("cache/texfonts")
        << "'\n"
        << "timeout --foreground 120 '" << DVIPEEK_BINARY << "' plain\n"
        << "exec sleep 120\n";
    // The reason looked for below is 80 characters long; 200 columns leave room for it on one row
    // beside the rest of the status line.
    tmux_session tmux("sh '" + work.file("run.sh") + "'", 200, 50);
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(wait_until([&] { return screen_holds(tmux.screen(), "Hit <CR> to begin preview..."); },
                           std::chrono::seconds(90)))
        << show_screen(tmux.screen());
    tmux.send_keys("Enter");
    // The status line is drawn with the preview, after Enter, so the screen is polled until the
    // reason appears.
    EXPECT_TRUE(wait_until([&] {
        return screen_holds(tmux.screen(),
                            "virtual fonts not expanded: dvicopy failed (status 1): Bad VF file = cmr10 loc=0");
    })) << show_screen(tmux.screen());
    tmux.send_keys("q");
}

TEST_F(VirtualFonts, ABreakEndsADvicopyThatHangsAndThePreview) {
    typeset("times", "latex", latex_with(psnfss_documents[0].preamble));
    const std::string pid_file = work.file("dvicopy.pid");
    // exec puts sleep in the shell's place under the same process id, so the number in the file is
    // that of the process that hangs. Without exec it would name the shell, and the check at the
    // end could pass with the sleep still running.
    std::map<std::string, std::string> env = dvicopy_that("echo $$ > '" + pid_file + "'; exec sleep 600");
    // merge leaves the PATH from dvicopy_that in place and adds the two cache variables.
    env.merge(cache("cache"));
    env["DVIPEEK_TEX_DRIVE"] = "";
    env["DVIPEEK_MONITOR"] = "none";
    const std::vector<std::string> environment = test_environment(env);
    const std::string document = work.file("times.dvi");
    // On a terminal of its own, where Ctrl-C is the terminal's SIGINT to the previewer's
    // process group, not to dvicopy's.
    auto child = start_on_terminal([&] { exec_previewer(document, environment); });
    const std::string shown = read_until(child.terminal, "expanding virtual fonts with dvicopy");
    // The shell creates the file before echo fills it, so it can be empty for a moment; more than
    // one byte means a digit and its newline. The error has to be tested too, since file_size then
    // returns a huge value that is also above 1.
    ASSERT_TRUE(wait_until([&] {
        std::error_code error;
        return std::filesystem::file_size(pid_file, error) > 1 && !error;
    })) << shown;
    // Byte 3 is Ctrl-C, which the terminal turns into SIGINT.
    send(child.terminal, "\x03");
    // Status 1 is the previewer's own exit after a break; death by the signal would give 128 +
    // SIGINT.
    EXPECT_EQ(wait_for_exit(child), 1);
    const pid_t pid = std::stoi(read_file(pid_file));
    EXPECT_TRUE(wait_until([&] { return process_ended(pid); })) << "dvicopy still runs";
}

TEST_F(VirtualFonts, ProgressSaysTheyAreExpandedAndCountsTheFontsTheyAreMadeOf) {
    if (!tool_found("tmux") || !tool_found("script"))
        GTEST_SKIP() << "tmux and script (util-linux) are needed";
    const std::string times = typeset("times", "latex", latex_with(psnfss_documents[0].preamble));
    // The fonts the previewer opens, as the fonts tool names them from the document
    // flattened by hand: each to be made into the empty cache.
    const process_run listed = run_fonts_binary({"-d", flattened_by_hand(times) + ".dvi"});
    // One line of the listing is not a font, hence the 1 taken off: 9 lines would give a total of
    // 8.
    const std::string total = std::to_string(std::count(listed.out.begin(), listed.out.end(), '\n') - 1);
    // Guards the loop below, which would check nothing if the listing came out empty.
    ASSERT_GT(std::stoi(total), 4) << listed.out;
    const std::string written = written_before_the_prompt("times");
    const std::size_t expanding = written.find("\rdvipeek: expanding virtual fonts with dvicopy\x1b[K");
    ASSERT_NE(expanding, std::string::npos) << written;
    // The search moves forward from each message to the next, so they have to come in the order 1,
    // 2, up to the total, and all after the expansion. The " of " behind the number keeps font 1
    // from matching font 10.
    std::size_t at = expanding;
    for (int font = 1; font <= std::stoi(total); ++font) {
        const std::string making = "\rdvipeek: making font " + std::to_string(font) + " of " + total + " with ";
        at = written.find(making, at);
        ASSERT_NE(at, std::string::npos) << making << "\n" << written;
    }
    // After the last font the progress line is wiped by a carriage return and an erase to the end
    // of the line, and only then come the bell and the prompt.
    EXPECT_NE(written.find("\r\x1b[K\aHit <CR>", at), std::string::npos) << written;
}

TEST_F(VirtualFonts, TheFontsToolMakesWhatThePreviewerOpensAndSuggestsACommandThatPreviews) {
    const std::string times = typeset("times", "latex", latex_with(psnfss_documents[0].preamble));
    const std::string fonts = work.file("fonts");
    // A cache apart from the one preview uses, so the comparison at the end cannot draw on fonts
    // made by the tool.
    std::map<std::string, std::string> env = cache("tool");
    env["DVIPEEK_TEX_DRIVE"] = "";  // as a user has it
    const process_run made = run_fonts_binary({"--make", fonts, "-d", times + ".dvi"}, env);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    EXPECT_NE(made.out.find(times + ".dvi has virtual fonts: listed are the fonts dvicopy replaces them by"),
              std::string::npos)
        << made.out;
    EXPECT_NE(made.out.find("made     default " + fonts + "/240/ptmr8r.pk\n"), std::string::npos) << made.out;
    EXPECT_EQ(made.out.find("ptmr7t"), std::string::npos) << "the virtual font itself is not opened";
    // The slash after the directory is part of the command, and the run below passes FONTDIR in
    // the same form. A change to the suggested text has to be made in both places.
    const std::string suggested = "preview with: FONTDIR=" + fonts + "/ dvipeek " + times + ".dvi\n";
    ASSERT_NE(made.out.find(suggested), std::string::npos) << made.out;
    // What it suggests, with no TeX installation to make fonts: only those made are there.
    const process_result previewed =
        run_dvipeek({times + ".dvi"}, three_bands, {{"FONTDIR", fonts + "/"}, {"DVIPEEK_TEX_DRIVE", ""}});
    ASSERT_EQ(previewed.pictures.size(), 3u) << previewed.err;
    // The flattened copy gets its fonts from the TeX drive, in a cache that no preview has filled
    // yet, so two separate ways to the fonts must give the same bands.
    expect_same_run(previewed, preview({flattened_by_hand(times)}), "the suggested command");
}

TEST_F(VirtualFonts, WithTheDriveOffTheFontsToolSaysOnceAFontWhyItCannotBeMade) {
    const std::string times = typeset("times", "latex", latex_with(psnfss_documents[0].preamble));
    std::map<std::string, std::string> env = cache("tool");
    // With the drive off the tool does not replace the virtual fonts, so it tries to make ptmr7t
    // itself and fails.
    env["DVIPEEK_TEX_DRIVE"] = "off";
    const process_run made = run_fonts_binary({"--make", work.file("fonts"), times + ".dvi"}, env);
    EXPECT_EQ(made.status, 1);
    const std::string reason = "ptmr7t at 240 dpi cannot be made: a virtual font (.vf), which dvipeek expands "
                               "with dvicopy while its TeX drive is on\n";
    EXPECT_NE(made.err.find(reason), std::string::npos) << made.err;
    // The font fails at 120 dpi as well, as the "failed" line on stdout shows, but stderr gives
    // the reason at 240 dpi only.
    EXPECT_EQ(made.err.find("ptmr7t at 120 dpi"), std::string::npos) << "once a font, not once a resolution";
    EXPECT_NE(made.out.find("failed   -s      " + work.file("fonts") + "/120/ptmr7t.pk\n"), std::string::npos);
    EXPECT_NE(made.out.find("no preview of " + times + ".dvi: "), std::string::npos) << made.out;
    // A preview would stop at the missing font, so the tool gives its "no preview of" line in
    // place of a command.
    EXPECT_EQ(made.out.find("preview with:"), std::string::npos) << "no command that would fail";
}

}  // namespace
