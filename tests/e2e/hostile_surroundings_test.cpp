// The previewer as a process in surroundings other programs made: few descriptors, FIFOs
// where files should be. Each still ends as the previewer's own ends do.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/dvi_writer.h"
#include "support/processes.h"

using namespace test_support;

namespace {

const std::map<std::string, std::string> fixture_fonts = {{"FONTDIR", "tests/fixtures/tex/fonts/"}};
const char* const pages = "tests/fixtures/tex/pages";

// The sanitizers read memory and symbols through descriptors of their own; with every
// descriptor in use on purpose they report errors that are not there.
#ifdef DVIPEEK_SANITIZED
#define SKIP_WITHOUT_DESCRIPTORS() GTEST_SKIP() << "the sanitizers need descriptors of their own"
#else
#define SKIP_WITHOUT_DESCRIPTORS() (void)0
#endif

// pages.dvi defines eight fonts at its start. With eight descriptors, three of them are
// the standard streams, two the break pipe and one the DVI file: two fonts fit at a time,
// and a snapshot file would find none left, so the run takes none.
TEST(HostileSurroundings, FewDescriptorsMakeTheFontTableCloseFilesAsWhenItIsFull) {
    SKIP_WITHOUT_DESCRIPTORS();
    std::map<std::string, std::string> env = fixture_fonts;
    env["DVIPEEK_SNAPSHOT"] = "";
    const auto plenty = run_dvipeek({pages}, "\n" + std::string(15, ' '), env);
    const auto few = run_dvipeek_after("ulimit -n 8", {pages}, "\n" + std::string(15, ' '), env);
    EXPECT_EQ(few.status, 1);
    EXPECT_EQ(few.err, "");
    EXPECT_EQ(few.out, plenty.out);  // every band of every page, and the prompt
    EXPECT_EQ(std::count(few.out.begin(), few.out.end(), '\a'), 16);
}

TEST(HostileSurroundings, NoDescriptorForTheBreakPipeEndsWithAMessage) {
    SKIP_WITHOUT_DESCRIPTORS();
    const auto r = run_dvipeek_after("ulimit -n 4", {pages}, "\nq", fixture_fonts);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dvipeek: no pipe for console breaks: Too many open files\n");
    EXPECT_EQ(r.out, "");
}

// Opened blocking, a FIFO that nobody writes to would hold the previewer for ever.
TEST(HostileSurroundings, FifosAreFilesThatCannotBeOpened) {
    const std::string prog = DVIPEEK_BINARY;
    const scratch_directory dir;
    ASSERT_EQ(mkfifo(dir.file("doc").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.file("doc.dvi").c_str(), 0600), 0);
    const auto dvi = run_dvipeek({dir.file("doc")}, "\nq", fixture_fonts);
    EXPECT_EQ(dvi.status, 1);
    EXPECT_EQ(dvi.err, "\n" + prog + ": Err-- \n" + prog + ": can't find DVI file \"" + dir.file("doc.dvi") +
                           "\"\n\n\n\n");

    std::filesystem::create_directories(dir.file("fonts/240"));
    for (const auto& entry :
         std::filesystem::directory_iterator(source_path("tests/fixtures/tex/fonts/240"))) {
        std::filesystem::copy_file(entry.path(), dir.file("fonts/240/" + entry.path().filename().string()));
    }
    std::filesystem::remove(dir.file("fonts/240/cmr10.pk"));
    ASSERT_EQ(mkfifo(dir.file("fonts/240/cmr10.pk").c_str(), 0600), 0);
    const auto pk = run_dvipeek({pages}, "\nq", {{"FONTDIR", dir.file("fonts/")}});
    EXPECT_EQ(pk.status, 1);
    EXPECT_EQ(pk.err, "\n" + prog + ": Err-- PK file " + dir.file("fonts/") +
                          "240\\cmr10.pk could not be opened\n\n");
}

// A name from the DVI file or the command line cannot forge lines on standard error: its
// controls show as '?', each message on its own lines as ever.
TEST(HostileSurroundings, NamesInMessagesShowTheirControlsAsQuestionMarks) {
    const std::string prog = DVIPEEK_BINARY;
    const scratch_directory dir;
    dvi_writer w;
    w.pre().define(font10(0, "cm\nr10\tbad\x1b[2J")).bop(1).eop().post();
    const std::string dvi = dir.file("doc.dvi");
    std::ofstream(dvi, std::ios::binary)
        .write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
    const auto font = run_dvipeek({dvi}, "\nq", {{"FONTDIR", dir.file("fonts/")}});
    EXPECT_EQ(font.status, 1);
    EXPECT_EQ(font.err, "\n" + prog + ": Err-- PK file " + dir.file("fonts/") +
                            "240\\cm?r10?bad?[2J.pk could not be opened\n\n");
    const auto document = run_dvipeek({dir.file("no\nsuch")}, "\nq", {{"FONTDIR", dir.file("fonts/")}});
    EXPECT_EQ(document.err, "\n" + prog + ": Err-- \n" + prog + ": can't find DVI file \"" +
                                dir.file("no?such.dvi") + "\"\n\n\n\n");
}

}  // namespace
