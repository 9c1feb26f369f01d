// The host machine's console in a child process: on a pseudo-terminal, keys come in raw
// mode without echo and every end gives the terminal back; on pipes, the prompt's line,
// the end of input and breaks that come while the program is busy.
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "common/program.h"
#include "platform/host/host_machine.h"
#include "support/child_process.h"

using namespace test_support;

namespace {

// Differs from the 1 that a break without a handler gives and from the 5 used below, so an exit
// with 3 shows that report_break itself ran.
constexpr int break_status = 3;

// Ends the program instead of returning to the interrupted call. The text has no line feed, so a
// report made at exit follows on the same line: "break|canonical=1 echo=1".
void report_break() {
    platform::machine().write_out("break");
    platform::end_program(break_status);
}

// Reads the settings of the terminal itself at the moment of exit. Raw mode left on would show as
// canonical=0 echo=0.
void report_terminal_at_exit() {
    termios settings = {};
    tcgetattr(STDIN_FILENO, &settings);
    std::printf("|canonical=%d echo=%d\n", (settings.c_lflag & ICANON) != 0, (settings.c_lflag & ECHO) != 0);
}

// The child inherits the test runner's environment, so the variables are fixed before the machine
// is installed, which is when they are read.
void install_plain_host() {
    setenv("DVIPEEK_MONITOR", "none", 1);
    unsetenv("DVIPEEK_SNAPSHOT");
    unsetenv("DVIPEEK_ADAPTER");
    platform::install_host_machine();
    platform::machine().set_break_handler(report_break);
}

// Says ready, then names every key it gets.
void echo_keys() {
    install_plain_host();
    // Exit handlers run in reverse order of registration. Registered after the install, this one
    // runs before any that the install registered, so it sees the terminal as end_program leaves
    // it.
    std::atexit(report_terminal_at_exit);
    auto& m = platform::machine();
    m.write_out("ready\n");
    for (;;) {
        // The loop has no way out of its own: a break is taken inside this call and the handler
        // ends the process.
        const std::uint16_t code = m.read_key_code();
        m.write_out(format_text("key %04x\n", code));
    }
}

TEST(HostConsoleOnTerminal, KeysComeOneByOneWithoutEcho) {
    auto child = start_on_terminal(echo_keys);
    // The terminal turns the line feed that was written into "\r\n". What is read is kept from
    // here on, so that an echoed key would show up in the transcript.
    std::string transcript = read_until(child.terminal, "ready\r\n");
    // A character key gives its code in the low byte. A key without a character gives its scan
    // code in the high byte and zero below, so the up arrow "\x1b[A" is 4800. The delete byte 7f
    // is reported as backspace, 0008, and an escape that nothing follows is a key of its own.
    const std::pair<std::string_view, std::string_view> keys[] = {
        {"x", "key 0078"},      {"\r", "key 000d"},      {"\x7f", "key 0008"}, {"\x1b[A", "key 4800"},
        {"\x1bOD", "key 4b00"}, {"\x1b[6~", "key 5100"}, {"\x1b", "key 001b"}, {"Q", "key 0051"},
    };
    std::string expected = "ready\r\n";
    for (const auto& [typed, reported] : keys) {
        // The next key goes out only after the report of this one has been read. Without that wait
        // the lone escape and the Q after it could arrive together and be taken for one sequence.
        send(child.terminal, typed);
        const std::string line = std::string(reported) + "\r\n";
        transcript += read_until(child.terminal, line);
        expected += line;
    }
    // Ctrl-C must come as a break and not as a key: a line "key 0003" would make the transcript
    // differ.
    send(child.terminal, "\x03");
    transcript += read_to_end(child.terminal);
    EXPECT_EQ(transcript, expected + "break|canonical=1 echo=1\r\n");
    EXPECT_EQ(wait_for_exit(child), break_status);
}

TEST(HostConsoleOnTerminal, CtrlCAtThePromptBreaks) {
    auto child = start_on_terminal([] {
        install_plain_host();
        std::atexit(report_terminal_at_exit);
        platform::machine().write_out("prompt");
        platform::machine().read_line();
        platform::machine().write_out("line read");
    });
    read_until(child.terminal, "prompt");
    send(child.terminal, "typed, then \x03");
    const std::string rest = read_to_end(child.terminal);
    // Only the end is compared, because the terminal may echo the typed characters at a line
    // prompt. The unfinished line is dropped: read_line does not return, so "line read" is
    // missing.
    EXPECT_TRUE(rest.ends_with("break|canonical=1 echo=1\r\n")) << rest;
    EXPECT_EQ(rest.find("line read"), std::string::npos) << rest;
    EXPECT_EQ(wait_for_exit(child), break_status);
}

class HostConsoleSignal : public testing::TestWithParam<int> {};

TEST_P(HostConsoleSignal, BreaksTheWaitAndGivesTheTerminalBack) {
    auto child = start_on_terminal(echo_keys);
    read_until(child.terminal, "ready\r\n");
    // Having read "ready", the test knows that the handler is set before the signal is sent.
    kill(child.pid, GetParam());
    EXPECT_EQ(read_to_end(child.terminal), "break|canonical=1 echo=1\r\n");
    EXPECT_EQ(wait_for_exit(child), break_status);
}

INSTANTIATE_TEST_SUITE_P(Signals, HostConsoleSignal, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             // Gives the name without its prefix, INT for SIGINT, which is valid
                             // in a test name.
                             return std::string(sigabbrev_np(info.param));
                         });

TEST(HostConsoleOnPipes, LineThenKeysThenTheEndOfInputBreaks) {
    // One pipe serves both kinds of reading: read_line must stop after the line feed and leave
    // "ab\r" for the key reads. The fourth key read meets the end of input, which runs the break
    // handler.
    auto child = start_on_pipes("the answer to the prompt\nab\r", [] {
        install_plain_host();
        auto& m = platform::machine();
        m.write_out("prompt ");
        m.read_line();
        m.write_out("ready\n");
        for (;;) m.write_out(format_text("key %04x\n", m.read_key_code()));
    });
    EXPECT_EQ(read_to_end(child.output), "prompt ready\nkey 0061\nkey 0062\nkey 000d\nbreak");
    EXPECT_EQ(wait_for_exit(child), break_status);
}

TEST(HostConsoleOnPipes, BreakWhileBusyCountsAtTheNextRequest) {
    auto child = start_on_pipes("", [] {
        install_plain_host();
        auto& m = platform::machine();
        m.write_out("busy ");
        // The signal only leaves a note that a break is due, and raise returns to the program.
        raise(SIGTERM);
        m.write_err("still busy ");  // no request of the console: the break waits
        m.write_out("not written");
    });
    // The output holds standard error too. The second write_out takes the break before it writes
    // its own text.
    EXPECT_EQ(read_to_end(child.output), "busy still busy break");
    EXPECT_EQ(wait_for_exit(child), break_status);
}

// The points where a busy program takes a break without asking the console: the command
// loop's, and every refill of a stream (a scan through a long file).
struct busy_point {
    const char* name;
    // Called twice in one child, so it must be repeatable and return normally while no break is
    // due.
    void (*reach)();
};

class HostConsoleBreakPoint : public testing::TestWithParam<busy_point> {};

TEST_P(HostConsoleBreakPoint, TakesABreakThatCameWhileBusy) {
    auto child = start_on_pipes("", [] {
        install_plain_host();
        auto& m = platform::machine();
        m.write_out("busy ");
        GetParam().reach();  // before the break: nothing to take
        m.write_err("still busy ");
        raise(SIGINT);
        // Now the break is due and this call does not return, or "not reached" would be in the
        // output.
        GetParam().reach();
        m.write_err("not reached");
    });
    EXPECT_EQ(read_to_end(child.output), "busy still busy break");
    EXPECT_EQ(wait_for_exit(child), break_status);
}

INSTANTIATE_TEST_SUITE_P(Points, HostConsoleBreakPoint,
                         testing::Values(busy_point{"break_point", [] { platform::break_point(); }},
                                         busy_point{"stream_refill",
                                                    [] {
                                                        // The stream is new on each call, so the read after
                                                        // the seek has to refill it the second time as well.
                                                        const auto file = platform::memory_stream({1, 2, 3});
                                                        file->seek_set(1);
                                                        file->get();
                                                    }}),
                         [](const testing::TestParamInfo<busy_point>& info) {
                             return std::string(info.param.name);
                         });

TEST(HostConsoleOnPipes, EndOfProgramFlushesAndExitsWithItsStatus) {
    auto child = start_on_pipes("", [] {
        install_plain_host();
        platform::machine().write_out("no line feed");
        platform::end_program(5);
    });
    // No break is involved here: the handler's text is absent and the status is the one given to
    // end_program.
    EXPECT_EQ(read_to_end(child.output), "no line feed");
    EXPECT_EQ(wait_for_exit(child), 5);
}

TEST(HostConsoleOnPipes, BreakWithoutAHandlerEndsWithStatus1) {
    auto child = start_on_pipes("", [] {
        setenv("DVIPEEK_MONITOR", "none", 1);
        platform::install_host_machine();
        // The empty pipe is at its end at once, which counts as a break. With no handler set, the
        // machine ends the process itself and writes nothing.
        platform::machine().read_key_code();
    });
    EXPECT_EQ(read_to_end(child.output), "");
    EXPECT_EQ(wait_for_exit(child), 1);
}

}  // namespace
