// Ctrl-C (SIGINT), SIGTERM and SIGHUP as console breaks, and SIGTSTP (Ctrl-Z on the
// terminal) as a request to stop. The signal handlers only set a flag and write a byte to
// a pipe; the waiting console sees the pipe, the busy program the flags, and the
// program's break handler and the stop run from ordinary code.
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
    // Readable once a break or a stop request has arrived; for poll.
    int fd() const { return pipe_[0]; }
    // Whether a break has arrived since the last call; empties the pipe. No system call
    // when none has.
    bool take();
    // Whether a stop was asked for (SIGTSTP) since the last call to take_stop; empties the
    // pipe as take does.
    bool take_stop();
    bool stop_asked() const;
    // Who stops: this process alone (SIGTSTP from outside, whose sender chose whom it
    // stops), or its whole process group, as the terminal driver stops the foreground
    // group for a Ctrl-Z, so that a script or make around the program stops with it and
    // the shell takes the terminal back.
    enum class stop_scope { process, process_group };
    // Stops as SIGTSTP does by default, and returns once the process is continued.
    void stop_process(stop_scope scope);

private:
    bool take_flag(volatile std::sig_atomic_t& flag);

    static constexpr int handled_count = 4;
    int pipe_[2] = {-1, -1};
    struct sigaction previous_[handled_count] = {};
    int failure_ = 0;
};

}  // namespace platform
