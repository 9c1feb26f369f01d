// Output into a descriptor that another program left non-blocking, with a reader slower
// than the writer: a terminal monitor's frame and the console's own output arrive whole.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/host/host_machine.h"
#include "platform/monitors/terminal/tty_port.h"
#include "support/child_process.h"
#include "support/processes.h"

using namespace test_support;

namespace {

constexpr int pipe_capacity = 4096;

// Bytes of every value in an order that does not repeat within a pipe's capacity, so that
// a piece lost or doubled shows.
std::string distinct_bytes(std::size_t count) {
    std::string text(count, '\0');
    for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return text;
}

// The pipe's reading end; the writing end is O_NONBLOCK, as another program on the same
// terminal may leave it.
struct small_pipe {
    int read_end = -1, write_end = -1;
    small_pipe() {
        int fds[2];
        if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
        read_end = fds[0];
        write_end = fds[1];
        fcntl(write_end, F_SETPIPE_SZ, pipe_capacity);
        fcntl(write_end, F_SETFL, fcntl(write_end, F_GETFL) | O_NONBLOCK);
    }
};

// The slow reader: it waits until the writer has filled the pipe, so that the writer has
// met a full pipe (EAGAIN), and then reads everything to the end.
std::string read_once_full(int fd) {
    EXPECT_TRUE(wait_until(
        [&] {
            int waiting = 0;
            return ioctl(fd, FIONREAD, &waiting) == 0 && waiting >= fcntl(fd, F_GETPIPE_SZ);
        },
        std::chrono::seconds(60)));
    std::string text;
    char bytes[65536];
    for (ssize_t got; (got = read(fd, bytes, sizeof bytes)) > 0;)
        text.append(bytes, static_cast<std::size_t>(got));
    return text;
}

TEST(WaitingOutput, ATerminalFrameIntoAFullNonBlockingPipeArrivesWhole) {
    small_pipe p;
    const std::string frame = distinct_bytes(64 * pipe_capacity);
    std::string got;
    std::thread reader([&] { got = read_once_full(p.read_end); });
    {
        platform::tty_port port(p.write_end);
        port.write(frame);
    }
    close(p.write_end);
    reader.join();
    close(p.read_end);
    EXPECT_EQ(got.size(), frame.size());
    EXPECT_TRUE(got == frame);
}

TEST(WaitingOutput, TheConsolesOutputIntoAFullNonBlockingPipeArrivesWhole) {
    const std::string text = distinct_bytes(64 * pipe_capacity);
    auto child = start_on_pipes("", [&] {
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, pipe_capacity);
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
        setenv("DVIPEEK_MONITOR", "none", 1);
        unsetenv("DVIPEEK_SNAPSHOT");
        platform::install_host_machine();
        auto& m = platform::machine();
        m.write_out(text);
        m.write_err("|a message|");  // standard error, after what standard output holds
        m.write_out(text);
        platform::end_program(1);
    });
    const std::string got = read_once_full(child.output);
    EXPECT_EQ(got.size(), 2 * text.size() + 11);
    EXPECT_TRUE(got == text + "|a message|" + text);
    EXPECT_EQ(wait_for_exit(child), 1);
}

}  // namespace
