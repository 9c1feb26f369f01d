// A child in a process group of its own: its output collected, and a break ending it and
// all it started.
#include "platform/child_group.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_directory.h"
#include "platform/machine.h"

namespace {

[[noreturn]] void run_shell(const std::string& script) {
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

TEST(ChildGroup, TheChildsOutputAndStatusComeBack) {
    const platform::child_group_run run = platform::run_child_group([] { run_shell("echo made; exit 3"); });
    EXPECT_FALSE(run.broken);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 3);
    EXPECT_EQ(run.output, "made\n");
}

// The break arrives once the child's shell and the sleep it started both run: both end,
// and the break is left for the machine to take.
TEST(ChildGroup, ABreakEndsTheWholeGroup) {
    const tooling::scratch_directory dir;
    const std::string started = dir.file("started");
    int looks = 0;
    const platform::child_group_run run = platform::run_child_group(
        [&] {
            run_shell("sleep 600 & echo $$ $! > '" + started + ".new'; mv '" + started + ".new' '" + started +
                      "'; wait");
        },
        [&] {
            ++looks;
            if (std::filesystem::exists(started)) platform::break_arrived = 1;
        });
    const bool broken_with_break_pending = run.broken && platform::break_arrived != 0;
    platform::break_arrived = 0;
    EXPECT_TRUE(broken_with_break_pending);
    EXPECT_GT(looks, 0);
    pid_t shell = 0, sleeper = 0;
    std::ifstream(started) >> shell >> sleeper;
    ASSERT_GT(shell, 0);
    ASSERT_GT(sleeper, 0);
    // Reaped already: neither is there any more, not even as a zombie.
    EXPECT_NE(kill(shell, 0), 0);
    EXPECT_NE(kill(sleeper, 0), 0);
}

}  // namespace
