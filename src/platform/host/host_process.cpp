#include "platform/host/host_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/waiting_output.h"

namespace platform {

std::optional<std::string> process_environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void open_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the closed one: those below it are open.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) close(opened);
    }
}

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

// The C library's own streams for descriptors 1 and 2 stay open, unused, so that the
// descriptors stay open too.
void wait_on_full_standard_streams() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (std::FILE* out = waiting_stream(STDOUT_FILENO)) stdout = out;
    if (std::FILE* err = waiting_stream(STDERR_FILENO)) {
        std::setvbuf(err, nullptr, _IONBF, 0);  // as the standard stderr
        stderr = err;
    }
}

}  // namespace platform
