// Ctrl-C typed while the previewer is busy drawing a page ends it at once, as a break at a
// wait does: the terminal given back, status 1. The program runs on a pseudo-terminal of
// its own, where the typed Ctrl-C is the terminal's SIGINT.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/monitor_tools.h"
#include "platform/monitors/terminal/escape_sequences.h"
#include "support/child_process.h"
#include "support/processes.h"

using namespace test_support;

namespace {

// Drawn whole, the page takes minutes, far longer than a child may run.
constexpr int rules_on_the_page = 2'000'000;

// Runs the program on the child's terminal, 80 by 24, with the braille monitor.
[[noreturn]] void run_previewer_on_this_terminal(const std::string& document,
                                                 const std::vector<std::string>& env) {
    const winsize size = {24, 80, 0, 0};
    ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
    exec_previewer(document, env);
}

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag;
}

TEST(BreakWhileBusy, CtrlCWhileAPageOfManyRulesIsDrawnEndsAtOnceWithTheTerminalBack) {
    const scratch_directory dir;
    write_page_of_full_screen_rules(dir.file("rules.dvi"), rules_on_the_page);
    const auto env =
        test_environment({{"DVIPEEK_MONITOR", "terminal"}, {"DVIPEEK_TERMINAL_GRAPHICS", "braille"}});
    auto child = start_on_terminal([&] { run_previewer_on_this_terminal(dir.file("rules.dvi"), env); });
    read_until(child.terminal, "Hit <CR> to begin preview...\r\n");
    termios at_prompt = {};
    tcgetattr(child.terminal, &at_prompt);
    send(child.terminal, "\r");
    // The screen goes to graphics once the prompt is answered, right before the page.
    read_until(child.terminal, platform::enter_alternate_screen);
    send(child.terminal, "\x03");
    // Before, the break counted only at the page's end: nothing came for minutes, and the
    // child's time ran out.
    const std::string rest = read_to_end(child.terminal);
    const std::string given_back =
        std::string(platform::show_cursor) + std::string(platform::leave_alternate_screen);
    EXPECT_TRUE(rest.ends_with(given_back)) << rest.substr(rest.size() > 200 ? rest.size() - 200 : 0);
    termios at_end = {};
    tcgetattr(child.terminal, &at_end);
    EXPECT_TRUE(same_modes(at_prompt, at_end));
    EXPECT_EQ(wait_for_exit(child), 1);
}

}  // namespace
