#include "platform/console/break_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr int break_signal_numbers[3] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t write_end = -1;
// Set before the pipe is written, so that a busy program checks for a break without a
// system call; the pipe is there to wake a wait.
volatile std::sig_atomic_t break_arrived = 0;

extern "C" void on_break_signal(int) {
    break_arrived = 1;
    const int saved = errno;
    const char byte = 1;
    if (write_end >= 0) {
        const ssize_t written = write(write_end, &byte, 1);  // a full pipe already holds a break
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
    struct sigaction action = {};
    action.sa_handler = on_break_signal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(break_signal_numbers[i], &action, &previous_[i]);
}

break_signals::~break_signals() {
    if (failure_ != 0) return;
    for (int i = 0; i < 3; ++i) sigaction(break_signal_numbers[i], &previous_[i], nullptr);
    write_end = -1;
    close(pipe_[0]);
    close(pipe_[1]);
}

bool break_signals::take() {
    if (break_arrived == 0) return false;
    // Cleared before the pipe is emptied: a signal in between is kept for the next call.
    break_arrived = 0;
    char bytes[16];
    while (read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    return true;
}

}  // namespace platform
