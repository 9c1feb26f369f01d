#include "platform/console/break_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/machine.h"

namespace platform {

namespace {

// The stop request last: the first three are breaks.
constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP};

volatile std::sig_atomic_t write_end = -1;
// Set before the pipe is written, as break_arrived is, so that a busy program checks for
// a stop without a system call; the pipe is there to wake a wait.
volatile std::sig_atomic_t stop_signalled = 0;  // SIGTSTP

extern "C" void on_signal(int number) {
    const int saved = errno;
    if (number == SIGTSTP) {
        stop_signalled = 1;
    } else {
        break_arrived = 1;
    }
    const char byte = 1;
    if (write_end >= 0) {
        const ssize_t written = write(write_end, &byte, 1);  // a full pipe wakes the wait all the same
        (void)written;
    }
    errno = saved;
}

void make_non_blocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

break_signals::break_signals() {
    if (pipe(pipe_) != 0) {
        failure_ = errno;  // no descriptors left at start-up
        return;
    }
    make_non_blocking(pipe_[0]);
    make_non_blocking(pipe_[1]);
    write_end = pipe_[1];
    break_arrived = 0;
    stop_signalled = 0;
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < handled_count; ++i) sigaction(handled_signals[i], &action, &previous_[i]);
}

break_signals::~break_signals() {
    if (failure_ != 0) return;
    for (int i = 0; i < handled_count; ++i) sigaction(handled_signals[i], &previous_[i], nullptr);
    write_end = -1;
    close(pipe_[0]);
    close(pipe_[1]);
}

bool break_signals::take() { return take_flag(break_arrived); }

bool break_signals::take_stop() { return take_flag(stop_signalled); }

bool break_signals::stop_asked() const { return stop_signalled != 0; }

bool break_signals::take_flag(volatile std::sig_atomic_t& flag) {
    if (flag == 0) return false;
    // Cleared before the pipe is emptied: a signal in between is kept for the next call.
    flag = 0;
    char bytes[16];
    while (read(pipe_[0], bytes, sizeof bytes) > 0) {}
    return true;
}

void break_signals::stop_process(stop_scope scope) {
    struct sigaction stop_by_default = {};
    stop_by_default.sa_handler = SIG_DFL;
    sigemptyset(&stop_by_default.sa_mask);
    struct sigaction ours = {};
    sigaction(SIGTSTP, &stop_by_default, &ours);
    // The process stops here until SIGCONT: a signal a process sends to itself is taken
    // before kill returns.
    if (scope == stop_scope::process_group) {
        kill(0, SIGTSTP);
    } else {
        raise(SIGTSTP);
    }
    sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace platform
