// What the process must hold before the host machine opens anything: standard input,
// output and error open, and writes into a closed pipe failing rather than killing the
// program, so that every end goes through the machine's own.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The process's environment variable.
std::optional<std::string> process_environment(const std::string& name);

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// machine opens later (the break pipe) takes the place of a standard stream.
void open_standard_descriptors();

// SIGPIPE ignored: a write into a pipe nobody reads fails with EPIPE, which the console
// reports.
void ignore_broken_pipes();

// stdout and stderr rebuilt on writers that wait while the output is full, for a terminal
// that another program left non-blocking (stderr unbuffered still).
void wait_on_full_standard_streams();

}  // namespace platform
