/*
 * Forks the test process, runs a function in the child on a pseudo-terminal or on pipes, and lets
 * the parent talk to it and collect its end. A start function yields the descriptors, the read and
 * send functions use them, and wait_for_exit closes them and reports the status.
 */
#include "support/child_process.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace test_support {

namespace {

constexpr int body_returned = 99;
constexpr unsigned child_time_limit_s = 60;  // a stuck child fails its test rather than hanging it
constexpr int read_time_limit_ms = 30000;

[[noreturn]] void run_child(const std::function<void()>& body) {
    // The alarm outlasts an execve, so the limit also holds for a previewer that replaces the
    // child.
    alarm(child_time_limit_s);
    body();
    // Unlike exit, _exit runs no exit handlers and flushes none of the stream buffers copied from
    // the test process, whose output would otherwise appear twice.
    _exit(body_returned);
}

}  // namespace

child_process start_on_terminal(const std::function<void()>& body) {
    child_process child;
    child.pid = forkpty(&child.terminal, nullptr, nullptr, nullptr);
    if (child.pid == 0) run_child(body);
    EXPECT_GT(child.pid, 0) << "forkpty";
    return child;
}

child_process start_on_pipes(const std::string& input, const std::function<void()>& body) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) ADD_FAILURE() << "pipe";
    child_process child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        // The child must drop its copy of in[1], or its own standard input would never reach an
        // end.
        for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        run_child(body);
    }
    close(in[0]);
    // While the parent held this end open, reading the output would not end when the child does.
    close(out[1]);
    send(in[1], input);
    close(in[1]);
    child.output = out[0];
    return child;
}

std::string read_until(int fd, std::string_view marker) {
    std::string text;
    // Every text ends with an empty marker, so that case is tested apart and means reading to the
    // end.
    while (marker.empty() || !text.ends_with(marker)) {
        pollfd p = {fd, POLLIN, 0};
        // The limit is for each wait, not for the whole text.
        if (poll(&p, 1, read_time_limit_ms) <= 0) {
            ADD_FAILURE() << "nothing more came after: " << text;
            break;
        }
        char c;
        // One byte at a time, so that nothing after the marker is consumed and the next call goes
        // on from there.
        if (read(fd, &c, 1) != 1) break;  // the child's side is closed (a terminal reads EIO)
        text += c;
    }
    return text;
}

std::string read_to_end(int fd) { return read_until(fd, ""); }

void send(int fd, std::string_view bytes) {
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ADD_FAILURE() << "write";
}

int wait_for_exit(child_process& child) {
    int status = 0;
    // Waits before closing, since closing the master side first would hang up a child still
    // running on the terminal.
    if (waitpid(child.pid, &status, 0) != child.pid) return -1;
    for (const int fd : {child.terminal, child.output}) {
        if (fd >= 0) close(fd);
    }
    child.terminal = child.output = -1;
    // A child stopped by its alarm, signal 14, gives 142.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void exec_previewer(const std::string& document, const std::vector<std::string>& environment) {
    std::vector<char*> argv = {const_cast<char*>(DVIPEEK_BINARY), const_cast<char*>(document.c_str()),
                               nullptr};
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(DVIPEEK_BINARY, argv.data(), envp.data());
    // Reached only if execve fails; 127 is also what shells report for a command they cannot run.
    _exit(127);
}

}  // namespace test_support
