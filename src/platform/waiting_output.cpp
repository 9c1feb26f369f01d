/*
 * Writes a whole text to a descriptor even when it is non-blocking, waiting in poll for room where
 * write reports EAGAIN. waiting_stream puts a stdio stream on top, whose output reaches write_all
 * through write_through. On failure errno holds the reason, and part of the text may already be
 * written.
 */
#include "platform/waiting_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable = {fd, POLLOUT, 0};
            if (poll(&writable, 1, -1) < 0 && errno != EINTR) return false;
            continue;  // writable, or the reader gone: the next write tells
        }
        if (written == 0) errno = ENOSPC;  // nothing taken and no reason given: no room
        return false;
    }
    return true;
}

namespace {

ssize_t write_through(void* cookie, const char* bytes, std::size_t size) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
    return write_all(fd, {bytes, size}) ? static_cast<ssize_t>(size) : 0;  // 0: an error, for stdio
}

}  // namespace

std::FILE* waiting_stream(int fd) {
    // The descriptor travels as the cookie's own value, so nothing is allocated for it; with no
    // close function, fclose leaves it open.
    const cookie_io_functions_t functions = {nullptr, write_through, nullptr, nullptr};
    return fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "w", functions);
}

}  // namespace platform
