// TeX tools run as children: their output whole (binary bytes too), their failures told
// apart from a tool that is not there, no shell between the words, and a break that ends
// the tool with everything it started.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/tool_process.h"
#include "platform/machine.h"
#include "support/processes.h"

using namespace test_support;
using platform::run_tool;
using platform::tool_run;

namespace {

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(ToolProcess, CollectsBothStreamsAndTheStatus) {
    const tool_run run = run_tool({"sh", "-c", "printf 'a\\000\\377b'; echo oops >&2; exit 3"});
    EXPECT_EQ(run.how, tool_run::outcome::ended);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(text_of(run.out), std::string("a\0\377b", 4));
    EXPECT_EQ(run.err, "oops\n");
}

TEST(ToolProcess, OutputLargerThanAPipeHoldsArrivesWhole) {
    const tool_run run = run_tool({"head", "-c", "1000000", "/dev/zero"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.size(), 1000000u);
}

TEST(ToolProcess, EachArgumentIsOneWordAndNoShellReadsIt) {
    const tool_run run = run_tool({"printf", "%s|", "-x", "a b", "$(touch never)", "*"});
    EXPECT_EQ(text_of(run.out), "-x|a b|$(touch never)|*|");
    EXPECT_FALSE(std::ifstream("never").good());
}

TEST(ToolProcess, AMissingToolIsNotStartedAndSaysWhy) {
    const tool_run run = run_tool({"dvipeek-no-such-tool"});
    EXPECT_EQ(run.how, tool_run::outcome::not_started);
    EXPECT_EQ(run.start_error, ENOENT);
}

TEST(ToolProcess, ReadsNothingFromTheProgramsInputAndHasSignalsAsFromAShell) {
    const tool_run input = run_tool({"cat"});  // would wait for ever on a terminal's input
    EXPECT_EQ(input.status, 0);
    EXPECT_TRUE(input.out.empty());
    // None of the standard signals ignored or blocked, though the previewer ignores
    // SIGPIPE, which a child would inherit.
    const auto earlier = std::signal(SIGPIPE, SIG_IGN);
    const tool_run signals = run_tool({"grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status"});
    std::signal(SIGPIPE, earlier);
    std::istringstream lines(text_of(signals.out));
    int seen = 0;
    for (std::string line; std::getline(lines, line); ++seen) {
        const auto set = std::stoull(line.substr(line.find('\t') + 1), nullptr, 16);
        EXPECT_EQ(set & 0x7FFFFFFFu, 0u) << line;  // signals 1 to 31
    }
    EXPECT_EQ(seen, 2) << signals.err;
    // The leader of a process group of its own: /proc/self/stat's first field and fifth.
    const tool_run stat = run_tool({"cat", "/proc/self/stat"});
    std::istringstream fields(text_of(stat.out));
    std::string pid, name, state, parent, group;
    ASSERT_TRUE(fields >> pid >> name >> state >> parent >> group) << stat.err;
    EXPECT_EQ(group, pid);
    EXPECT_NE(std::stoi(group), getpgrp());
}

// Gone, or ended and not yet reaped by whoever adopted it.
bool ended(pid_t pid) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    return stat >> number >> name >> state && state == "Z";
}

TEST(ToolProcess, ABreakEndsTheToolAndWhatItStarted) {
    const scratch_directory work;
    const std::string started = work.file("started");
    // The tool starts a child that would run for long, says which, and waits; the break
    // arrives once it has, as the signal handler gives it.
    int looks = 0;
    const tool_run run = run_tool({"sh", "-c", "sleep 600 & echo $! >'" + started + ".new'; mv '" + started +
                                                   ".new' '" + started + "'; wait"},
                                  [&] {
                                      ++looks;
                                      if (std::filesystem::exists(started)) platform::break_arrived = 1;
                                  });
    const bool pending = platform::break_arrived != 0;
    platform::break_arrived = 0;
    EXPECT_EQ(run.how, tool_run::outcome::broken_off);
    EXPECT_TRUE(pending) << "left for the machine's check_break";
    EXPECT_GT(looks, 0);
    std::ifstream pid_file(started);
    int sleeper = 0;
    ASSERT_TRUE(pid_file >> sleeper);
    EXPECT_TRUE(wait_until([&] { return ended(sleeper); })) << "sleep still runs";
}

}  // namespace
