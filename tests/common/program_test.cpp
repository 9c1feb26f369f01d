/*
 * Runs the two fatal ends of the program on a test machine that records standard output, standard
 * error and port writes, and gives back the exit status. Both ends return 1 and put the screen
 * back in text mode if graphics were on; only error_exit_with writes a message.
 */
#include <gtest/gtest.h>

#include "common/program.h"
#include "hercules/hercules.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

TEST(ProgramEnds, ErrorExitWritesTheMessageAfterTheName) {
    test_machine m;
    program.prog_name = "C:\\BIN\\DVIPEEK.EXE";
    const int status = m.run_to_end([] { error_exit_with("font %d undefined", -7); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(m.recording.err, "\nC:\\BIN\\DVIPEEK.EXE: Err-- font -7 undefined\n\n");
    EXPECT_TRUE(m.recording.port_writes.empty());  // not in graphics mode: the screen is left alone
}

TEST(ProgramEnds, GraphicsModeIsLeftBeforeTheMessage) {
    test_machine m;
    program.graphics_on = true;
    EXPECT_EQ(m.run_to_end([] { error_exit_with("x"); }), 1);
    ASSERT_FALSE(m.recording.port_writes.empty());
    EXPECT_EQ(m.recording.port_writes.back(), (port_write{mode_port, mode_text_on}));
    // Emptied so that the write checked next can come only from fatal_exit.
    m.recording.port_writes.clear();
    EXPECT_EQ(m.run_to_end([] { fatal_exit(); }), 1);
    EXPECT_EQ(m.recording.port_writes.back(), (port_write{mode_port, mode_text_on}));
}

TEST(ProgramEnds, FatalExitIsSilent) {
    test_machine m;
    EXPECT_EQ(m.run_to_end([] { fatal_exit(); }), 1);
    EXPECT_EQ(m.recording.err, "");
    EXPECT_EQ(m.recording.out, "");
}

}  // namespace
