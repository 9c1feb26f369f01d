// Output that waits while its descriptor is full. A terminal's descriptor is shared by
// every program on it, and one of them may have left it non-blocking: a write then fails
// with EAGAIN instead of waiting, and stdio drops what it had buffered.
#pragma once

#include <cstdio>
#include <string_view>

namespace platform {

// Writes all of text, waiting for the descriptor to take more when it is full; false, with
// errno, on any other failure (a closed pipe, a terminal gone, a full disk).
bool write_all(int fd, std::string_view text);

// A stdio stream whose writes go through write_all; none if it cannot be made.
std::FILE* waiting_stream(int fd);

}  // namespace platform
