/*
 * Runs a command in a detached tmux session and drives it through one tmux client process per
 * call. The constructor starts the server; later calls reach it through the same socket name and
 * session name, so the object itself holds no connection. Screen text comes back as rows, which
 * the free functions at the end search or format.
 */
#include "e2e/terminal_tmux.h"

#include <unistd.h>

#include "e2e/monitor_tools.h"

namespace test_support {

namespace {
constexpr const char* session_name = "dvipeek";
}

tmux_session::tmux_session(const std::string& command, int columns, int rows) {
    static int counter = 0;
    // Process id plus counter keeps sessions apart, within one test program and between programs
    // running at once: process 4242 names its first two dvipeek-test-4242-1 and
    // dvipeek-test-4242-2.
    socket_ = "dvipeek-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    const process_run run = run_process(tmux({"new-session", "-d", "-s", session_name, "-x",
                                              std::to_string(columns), "-y", std::to_string(rows), command}));
    started_ = run.status == 0;
}

tmux_session::~tmux_session() { run_process(tmux({"kill-server"})); }

std::vector<std::string> tmux_session::tmux(std::vector<std::string> args) const {
    // No configuration file, so the user's own cannot change what the tests see.
    args.insert(args.begin(), {"tmux", "-f", "/dev/null", "-L", socket_});
    return args;
}

void tmux_session::send_keys(const std::string& keys) {
    run_process(tmux({"send-keys", "-t", session_name, keys}));
}

void tmux_session::send_bytes(const std::string& bytes) {
    // With -l tmux types the text literally, so "Enter" arrives as five letters, not as the key.
    run_process(tmux({"send-keys", "-t", session_name, "-l", bytes}));
}

void tmux_session::record_output(const std::string& path) {
    // A shell runs this command, so path must contain no single quote.
    run_process(tmux({"pipe-pane", "-o", "-t", session_name, "cat >> '" + path + "'"}));
}

void tmux_session::resize(int columns, int rows) {
    run_process(tmux(
        {"resize-window", "-t", session_name, "-x", std::to_string(columns), "-y", std::to_string(rows)}));
}

std::vector<std::string> tmux_session::screen() {
    const std::string text = run_process(tmux({"capture-pane", "-p", "-t", session_name})).out;
    std::vector<std::string> rows;
    // Blank rows are kept but the final newline adds none: "a\n\nb\n" gives "a", "", "b".
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

std::string tmux_session::pane_format(const std::string& format) {
    std::string out = run_process(tmux({"display-message", "-p", "-t", session_name, format})).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

bool screen_holds(const std::vector<std::string>& screen, const std::string& text) {
    for (const std::string& row : screen) {
        // Rows are searched singly, so text wrapped onto a second row is not found.
        if (row.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string show_screen(const std::vector<std::string>& screen) {
    std::string text = "\n";
    for (std::size_t i = 0; i < screen.size(); ++i) text += std::to_string(i) + "|" + screen[i] + "\n";
    return text;
}

}  // namespace test_support
