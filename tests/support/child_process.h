// Runs a piece of a test in a child process whose standard streams are a pseudo-terminal
// or pipes, for what ends the process or owns the terminal: the host machine's console,
// its break signals and its end.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct child_process {
    pid_t pid = -1;
    int terminal = -1;  // the pseudo-terminal's master side, when the child runs on one
    int output = -1;    // the child's standard output and error, when on pipes
};

// The child ends with status 99 if body returns, and is killed if it runs for a minute.
child_process start_on_terminal(const std::function<void()>& body);
// The child's standard input reads `input` and then its end.
child_process start_on_pipes(const std::string& input, const std::function<void()>& body);

// Replaces the child by the previewer on `document`, with exactly `environment`.
[[noreturn]] void exec_previewer(const std::string& document, const std::vector<std::string>& environment);

// Reads from fd until the text read so far ends with marker, or the child closes its side;
// everything read.
std::string read_until(int fd, std::string_view marker);
std::string read_to_end(int fd);
void send(int fd, std::string_view bytes);

// The exit status, or 128 and the signal that ended the child.
int wait_for_exit(child_process& child);

}  // namespace test_support
