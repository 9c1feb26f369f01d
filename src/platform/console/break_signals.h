// Ctrl-C (SIGINT), SIGTERM and SIGHUP as console breaks. The signal handler only sets a
// flag and writes a byte to a pipe; the waiting console sees the pipe, the busy program
// the flag, and the program's break handler runs from ordinary code.
#pragma once

#include <csignal>

namespace platform {

class break_signals {
public:
    // One at a time: installs the handlers, restores the earlier ones on destruction.
    // Without a pipe (no descriptor left) nothing is installed and failure() says why.
    break_signals();
    ~break_signals();
    break_signals(const break_signals&) = delete;
    break_signals& operator=(const break_signals&) = delete;

    // The errno of making the pipe; 0 when the breaks are caught.
    int failure() const { return failure_; }
    // Readable once a break has arrived; for poll.
    int fd() const { return pipe_[0]; }
    // Whether a break has arrived since the last call; empties the pipe. No system call
    // when none has.
    bool take();

private:
    int pipe_[2] = {-1, -1};
    struct sigaction previous_[3] = {};
    int failure_ = 0;
};

}  // namespace platform
