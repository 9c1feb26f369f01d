// cmake --install puts both programs, their manual pages and the example with its fonts
// where a Unix system looks for them.
#include <gtest/gtest.h>

#include <filesystem>

#include "fonts_tool/fonts_tool_support.h"

using namespace test_support;

namespace fs = std::filesystem;

namespace {

TEST(Installation, PutsProgramsManualPagesAndTheExampleUnderThePrefix) {
    const scratch_directory prefix;
    const std::string build_dir = fs::path(DVIPEEK_FONTS_BINARY).parent_path().string();
    const process_run run =
        run_process({"cmake", "--install", build_dir, "--prefix", prefix.path()}, prefix.path());
    ASSERT_TRUE(run.started) << run.error;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* file :
         {"bin/dvipeek", "bin/dvipeek-fonts", "share/man/man1/dvipeek.1", "share/man/man1/dvipeek-fonts.1",
          "share/doc/dvipeek/examples/example.tex", "share/doc/dvipeek/examples/example.dvi",
          "share/doc/dvipeek/examples/README.md", "share/doc/dvipeek/examples/fonts/240/cmr10.pk",
          "share/doc/dvipeek/examples/fonts/346/cmbx10.pk",
          "share/doc/dvipeek/examples/fonts/120/cmr10.pk"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix.file(file))) << file;
    }
    const fs::perms program = fs::status(prefix.file("bin/dvipeek-fonts")).permissions();
    EXPECT_NE(program & fs::perms::owner_exec, fs::perms::none);

    // The installed companion finds every font of the installed example.
    const std::string examples = prefix.file("share/doc/dvipeek/examples");
    const process_run listed =
        run_process({prefix.file("bin/dvipeek-fonts"), "-a", examples + "/fonts/", examples + "/example.dvi"},
                    prefix.path());
    EXPECT_EQ(listed.status, 0) << listed.out << listed.err;
}

}  // namespace
