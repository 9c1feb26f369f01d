/*
 * Typesets documents with TeX in a scratch directory, previews them with dvipeek and compares
 * whole runs. typeset leaves a DVI file in work, and preview or written_before_the_prompt then
 * opens it. Both use the font cache under work/cache, so a font made by one run of a test is there
 * for the next. preview_from takes fonts from a given directory through FONTDIR instead, which
 * gives expect_same_run a second run to compare with.
 */
#include "e2e/tex_documents.h"

#include <fstream>

#include "e2e/terminal_tmux.h"
#include "fonts_tool/fonts_tool_support.h"
#include "platform/files/tex_drive.h"

namespace test_support {

int lit_pixels(const platform::picture& picture) {
    int lit = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) lit += picture.lit(x, y);
    }
    return lit;
}

void tex_documents::SetUp() {
    if (!platform::tex_drive::built_in()) GTEST_SKIP() << "dvipeek was built without kpathsea";
    if (!tex_installed() || !tool_found("latex")) {
        GTEST_SKIP() << "tex, latex and mktexpk are not on PATH: these tests need a TeX installation "
                        "(Debian's texlive-base, texlive-latex-base, lmodern, which tools/install-deps.sh "
                        "installs)";
    }
}

std::string tex_documents::typeset(const std::string& name, const std::string& engine, const std::string& source) {
    // The temporary stream closes at the end of this statement, so the engine finds the whole
    // source on disk.
    std::ofstream(work.file(name + ".tex")) << source;
    // nonstopmode keeps the engine from stopping at an error to wait for input. It runs in the
    // scratch directory, so the DVI file lands beside its source.
    const process_run run =
        run_process({engine, "-interaction=nonstopmode", name + ".tex"}, work.path().string(), environment());
    EXPECT_EQ(run.status, 0) << engine << " " << name << "\n" << run.out;
    return work.file(name);
}

std::map<std::string, std::string> tex_documents::cache(const std::string& name) const {
    return {{"TEXMFVAR", work.file(name + "/texmf-var")}, {"VARTEXFONTS", work.file(name + "/texfonts")}};
}

process_result tex_documents::preview(const std::vector<std::string>& args, std::map<std::string, std::string> env) {
    // Neither merge nor emplace replaces a key that is there, so what the caller passes wins: a
    // DVIPEEK_TEX_DRIVE of "off" stays "off".
    env.merge(cache("cache"));
    env.emplace("DVIPEEK_TEX_DRIVE", "");
    return run_dvipeek(args, three_bands, env);
}

process_result tex_documents::preview_from(const std::string& font_dir, const std::vector<std::string>& args) {
    return run_dvipeek(args, three_bands, {{"FONTDIR", font_dir}});
}

std::string tex_documents::written_before_the_prompt(const std::string& document, const std::string& exports) {
    std::ofstream run_script(work.file("run.sh"));
    run_script << "cd '" << work.path().string() << "'\n"
               << "unset FONTDIR DVIPEEK_DRIVE_D DVIPEEK_TEX_DRIVE DVIPEEK_SNAPSHOT DISPLAY WAYLAND_DISPLAY\n"
               << "export DVIPEEK_MONITOR=none TEXMFVAR='" << work.file("cache/texmf-var") << "' VARTEXFONTS='"
               << work.file("cache/texfonts") << "' " << exports << "\n"
               << "timeout --foreground 120 script -qfec \"'" << DVIPEEK_BINARY << "' " << document
               << "\" typescript\n"
               << "exec sleep 120\n";
    // Closed before tmux starts the shell that reads it.
    run_script.close();
    tmux_session tmux("sh '" + work.file("run.sh") + "'", 100, 20);
    // A function that returns a value cannot use the ASSERT_ macros, so a failure here is noted
    // and the run goes on.
    EXPECT_TRUE(tmux.started());
    EXPECT_TRUE(wait_until([&] { return screen_holds(tmux.screen(), "Hit <CR> to begin preview..."); },
                           std::chrono::seconds(90)))
        << show_screen(tmux.screen());
    EXPECT_FALSE(screen_holds(tmux.screen(), "dvipeek: ")) << "no progress left" << show_screen(tmux.screen());
    tmux.send_keys("Enter");
    tmux.send_keys("q");
    return read_file(work.file("typescript"));
}

void tex_documents::expect_same_run(const process_result& got, const process_result& expected,
                                    const std::string& what) {
    EXPECT_EQ(got.status, expected.status) << what;
    EXPECT_EQ(got.out, expected.out) << what;
    EXPECT_EQ(got.err, expected.err) << what;
    // Stops here on a different count, since the loop indexes both lists by the same band.
    ASSERT_EQ(got.pictures.size(), expected.pictures.size()) << what << "\n" << got.err;
    for (std::size_t band = 0; band < got.pictures.size(); ++band) {
        EXPECT_EQ(got.pictures[band].bits, expected.pictures[band].bits) << what << ", band " << band;
    }
}

}  // namespace test_support
