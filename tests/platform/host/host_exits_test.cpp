// Ways out of the process that the program did not choose, and surroundings that other
// programs left behind: each still ends through the host machine's own end, with the
// terminal given back and a status of 1.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "driver/program_session.h"
#include "hercules/hercules.h"
#include "platform/host/host_machine.h"
#include "platform/monitors/terminal/escape_sequences.h"
#include "platform/monitors/terminal/terminal_monitor.h"
#include "platform/monitors/terminal/tty_port.h"
#include "support/child_process.h"

using namespace test_support;

namespace {

// On standard error, which stays the terminal; registered before the machine, so that it
// runs after the machine's own handler at exit.
void report_terminal_at_exit() {
    std::atexit([] {
        termios settings = {};
        tcgetattr(STDIN_FILENO, &settings);
        std::fprintf(stderr, "|canonical=%d echo=%d signals=%d\n", (settings.c_lflag & ICANON) != 0,
                     (settings.c_lflag & ECHO) != 0, (settings.c_lflag & ISIG) != 0);
    });
}

void install_plain_host() {
    setenv("DVIPEEK_MONITOR", "none", 1);
    unsetenv("DVIPEEK_SNAPSHOT");
    unsetenv("DVIPEEK_ADAPTER");
    platform::install_host_machine();
}

const std::string terminal_given_back = "|canonical=1 echo=1 signals=1\r\n";

// `dvipeek doc | head -c1`: the reader is gone before the page's output is written.
TEST(HostExits, AWriteIntoAClosedPipeEndsWithStatus1AndTheTerminalBack) {
    auto child = start_on_terminal([] {
        report_terminal_at_exit();
        int reader_gone[2];
        if (pipe(reader_gone) != 0) std::_Exit(10);
        close(reader_gone[0]);
        dup2(reader_gone[1], STDOUT_FILENO);
        install_plain_host();
        platform::machine().write_out("the prompt");
        platform::machine().read_key_code();
        std::_Exit(11);
    });
    EXPECT_EQ(read_to_end(child.terminal), terminal_given_back);
    EXPECT_EQ(wait_for_exit(child), 1);
}

// Stands for a library that ends the process itself, as Xlib does when the display goes
// away: it exits while the console waits in raw mode and the terminal shows graphics.
class exiting_monitor final : public platform::monitor {
public:
    std::string present(const platform::picture& shown) override { return terminal_.present(shown); }
    void refresh() override { std::exit(4); }
    bool has_input() const override { return true; }
    void release() override { terminal_.release(); }

private:
    platform::terminal_monitor terminal_{platform::terminal_graphics::braille,
                                         std::make_unique<platform::tty_port>(STDOUT_FILENO)};
};

TEST(HostExits, ALibrarysExitGivesBackTheMainScreenTheCursorAndTheTerminalSettings) {
    auto child = start_on_terminal([] {
        report_terminal_at_exit();
        platform::install_machine(platform::make_host_machine(platform::host_settings{},
                                                              std::make_unique<exiting_monitor>(),
                                                              std::nullopt)
                                      .release());
        reset_program_state();
        if (herc_detect() != 1) std::_Exit(10);
        herc_graphics();
        platform::machine().read_key_code();
        std::_Exit(11);
    });
    const std::string shown = read_to_end(child.terminal);
    EXPECT_NE(shown.find(platform::enter_alternate_screen), std::string::npos);
    const std::string given_back = std::string(platform::show_cursor) +
                                   std::string(platform::leave_alternate_screen) + terminal_given_back;
    EXPECT_TRUE(shown.ends_with(given_back)) << shown.substr(shown.size() > 200 ? shown.size() - 200 : 0);
    EXPECT_EQ(wait_for_exit(child), 4);
}

// A closed standard stream would be taken by the break pipe: with input closed the prompt
// would wait on the pipe for ever, with output closed a warning would be read as Ctrl-C.
TEST(HostExits, ClosedStandardStreamsAreOpenedOnDevNullBeforeAnythingElse) {
    auto child = start_on_pipes("", [] {
        for (int fd = 0; fd <= 2; ++fd) close(fd);
        install_plain_host();
        struct stat null_device {};
        stat("/dev/null", &null_device);
        for (int fd = 0; fd <= 2; ++fd) {
            struct stat opened {};
            if (fstat(fd, &opened) != 0 || opened.st_rdev != null_device.st_rdev || !S_ISCHR(opened.st_mode))
                std::_Exit(20 + fd);
        }
        if ((fcntl(0, F_GETFL) & O_ACCMODE) != O_RDONLY || (fcntl(1, F_GETFL) & O_ACCMODE) != O_WRONLY)
            std::_Exit(30);
        platform::machine().write_err("written to nothing");
        platform::machine().read_line();  // the end of input at once
        std::_Exit(0);
    });
    EXPECT_EQ(read_to_end(child.output), "");
    EXPECT_EQ(wait_for_exit(child), 0);
}

}  // namespace
