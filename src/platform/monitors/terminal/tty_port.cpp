/*
 * Joins the monitor to a real terminal through a file descriptor. The SIGWINCH handler only sets a
 * flag, which take_resize reads and clears, while size asks the terminal afresh at each call.
 * Apart from the port, ask_primary_attributes sends a query and gathers input until the reply is
 * whole or the time is up.
 */
#include "platform/monitors/terminal/tty_port.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "platform/console/terminal_mode.h"
#include "platform/waiting_output.h"
#include "platform/monitors/terminal/escape_sequences.h"

namespace platform {

namespace {

volatile std::sig_atomic_t window_changed = 0;
// Shared by the whole process: a second port alive at once would save this file's own handler here
// and lose the earlier one.
struct sigaction previous_winch = {};

extern "C" void on_window_change(int) { window_changed = 1; }

// The reply is "ESC [ ? attributes c"; whatever comes before it was typed ahead.
bool reply_complete(const std::string& reply) {
    // A 'c' typed before the reply must not end it: "c ESC [ ? 6" is still incomplete.
    const auto start = reply.find("\x1b[?");
    return start != std::string::npos && reply.find('c', start) != std::string::npos;
}

}  // namespace

tty_port::tty_port(int output_fd) : output_fd_(output_fd) {
    struct sigaction action = {};
    action.sa_handler = on_window_change;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the console's wait breaks off and the monitor redraws.
    sigaction(SIGWINCH, &action, &previous_winch);
}

tty_port::~tty_port() { sigaction(SIGWINCH, &previous_winch, nullptr); }

terminal_size tty_port::size() {
    winsize window = {};
    if (ioctl(output_fd_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) return {};
    return {window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel};
}

bool tty_port::take_resize() {
    const bool changed = window_changed != 0;
    window_changed = 0;
    return changed;
}

void tty_port::write(std::string_view frame) {
    std::fflush(stdout);  // what the program wrote before comes before the frame
    write_all(output_fd_, frame);
}

std::string ask_primary_attributes(int input_fd, int output_fd, int timeout_ms) {
    terminal_mode mode(input_fd);
    const raw_scope raw(mode);
    std::string reply;
    if (!write_all(output_fd, primary_attributes_query)) return reply;
    // One fixed deadline, so that neither signals nor bytes arriving one by one lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!reply_complete(reply)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a millisecond counts as none; a negative time would make poll wait without
        // limit.
        if (left.count() <= 0) break;
        pollfd input = {input_fd, POLLIN, 0};
        const int ready = poll(&input, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char bytes[64];
        const ssize_t count = read(input_fd, bytes, sizeof bytes);
        if (count <= 0) break;
        reply.append(bytes, static_cast<std::size_t>(count));
    }
    return reply;
}

}  // namespace platform
