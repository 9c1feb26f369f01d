#include "platform/child_group.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "platform/machine.h"

namespace platform {

namespace {

constexpr int look_interval_ms = 50;
// What mktexpk's trap takes to remove its temporary directory on SIGTERM.
constexpr auto termination_grace = std::chrono::seconds(2);
constexpr int group_poll_ms = 10;

constexpr int break_signal_numbers[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP};
constexpr int ending_signal_numbers[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t ending_signal = 0;
extern "C" void note_ending_signal(int number) { ending_signal = number; }

// A program that catches no breaks (the fonts tool) ends by the signal's default, which
// would leave the group running: while the group runs, such a signal is noted, and once
// the group is ended it takes its default course.
class uncaught_breaks_noted {
public:
    uncaught_breaks_noted() {
        ending_signal = 0;
        struct sigaction note = {};
        note.sa_handler = note_ending_signal;
        sigemptyset(&note.sa_mask);
        for (const int number : ending_signal_numbers) {
            struct sigaction before = {};
            sigaction(number, nullptr, &before);
            if (before.sa_handler != SIG_DFL || (before.sa_flags & SA_SIGINFO)) continue;
            sigaction(number, &note, nullptr);
            noted_[count_++] = number;
        }
    }
    ~uncaught_breaks_noted() { restore(); }
    uncaught_breaks_noted(const uncaught_breaks_noted&) = delete;
    uncaught_breaks_noted& operator=(const uncaught_breaks_noted&) = delete;

    bool arrived() const { return ending_signal != 0; }
    // The default again, and the noted signal raised: the program ends as it would have.
    void take_default_course() {
        const int number = ending_signal;
        restore();
        if (number != 0) raise(number);
    }

private:
    void restore() {
        struct sigaction by_default = {};
        by_default.sa_handler = SIG_DFL;
        sigemptyset(&by_default.sa_mask);
        for (int i = 0; i < count_; ++i) sigaction(noted_[i], &by_default, nullptr);
        count_ = 0;
    }

    int noted_[3] = {};
    int count_ = 0;
};

[[noreturn]] void become_child(int output, const std::function<void()>& child) {
    setpgid(0, 0);
    // What the program had buffered for its standard output is its own to write: flushed
    // here, by any library, it would land among the child's output.
    __fpurge(stdout);
    struct sigaction by_default = {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    // The program's handlers are not the child's; a signal ignored (nohup's SIGHUP) stays so.
    for (const int number : break_signal_numbers) {
        struct sigaction before = {};
        sigaction(number, nullptr, &before);
        if (before.sa_handler != SIG_IGN) sigaction(number, &by_default, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (output != STDOUT_FILENO) {
        dup2(output, STDOUT_FILENO);
        close(output);
    }
    child();
    _exit(0);  // nothing of the parent's is flushed or destroyed twice
}

// While a group runs, what its members leave behind when the child ends comes to this
// process rather than to init, so that ending the group can reap every member at once: a
// member that has ended counts as there until it is reaped.
class adopting_orphans {
public:
    adopting_orphans() {
        int before = 0;
        prctl(PR_GET_CHILD_SUBREAPER, &before);
        was_ = before != 0;
        if (!was_) prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    ~adopting_orphans() {
        if (!was_) prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    adopting_orphans(const adopting_orphans&) = delete;
    adopting_orphans& operator=(const adopting_orphans&) = delete;

private:
    bool was_ = false;
};

// Reaps the members that have ended; whether none is left.
bool group_gone(pid_t group) {
    while (waitpid(-group, nullptr, WNOHANG) > 0) {}
    return kill(-group, 0) != 0 && errno == ESRCH;
}

// SIGTERM to the whole group, and SIGKILL to what is left of it after the grace.
void end_group(pid_t group) {
    kill(-group, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + termination_grace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (group_gone(group)) return;
        poll(nullptr, 0, group_poll_ms);
    }
    kill(-group, SIGKILL);
    while (!group_gone(group) && waitpid(-group, nullptr, 0) > 0) {}
}

// Whether the output is still open: false at its end, or when it failed.
bool read_some(int fd, std::string& output) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) output.append(buffer, static_cast<std::size_t>(got));
    return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

// What is left once the child has ended; a process it started may hold the output open
// still, so the read does not wait.
void read_rest(int fd, std::string& output) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
}

}  // namespace

child_group_run run_child_group(const std::function<void()>& child,
                                const std::function<void()>& while_waiting) {
    child_group_run run;
    uncaught_breaks_noted uncaught;
    const adopting_orphans adopting;
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        become_child(pipe_ends[1], child);
    }
    close(pipe_ends[1]);
    if (pid < 0) {
        close(pipe_ends[0]);
        return run;
    }
    setpgid(pid, pid);  // as the child does: whichever runs first, a kill finds the group
    int output = pipe_ends[0];
    while (waitpid(pid, &run.status, WNOHANG) != pid) {
        if (break_arrived != 0 || uncaught.arrived()) {
            if (output >= 0) close(output);
            end_group(pid);
            uncaught.take_default_course();
            run.broken = true;
            return run;
        }
        if (while_waiting) while_waiting();
        // A signal ends the poll early: a break is seen at once.
        pollfd wait_for = {output, POLLIN, 0};
        if (poll(&wait_for, 1, look_interval_ms) > 0 && !read_some(output, run.output)) {
            close(output);
            output = -1;  // a negative descriptor is left out of the poll
        }
    }
    if (output >= 0) {
        read_rest(output, run.output);
        close(output);
    }
    return run;
}

}  // namespace platform
