// A program of the TeX installation run to its end as a child process: an argument vector
// and no shell, so no word is ever taken apart or interpreted; standard input from
// /dev/null, its standard output and error collected; every signal at its default, as from
// a shell. It runs in a process group of its own (platform/child_group.h), which a break
// ends with everything the program has started.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct tool_run {
    enum class outcome { ended, not_started, broken_off } how = outcome::not_started;
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::vector<std::uint8_t> out;
    std::string err;      // what it wrote on standard error
    int start_error = 0;  // for not_started: errno of the failed start
};

// argv[0] is looked up on PATH unless it holds a '/'. `while_waiting` as for
// run_child_group: what must go on meanwhile.
tool_run run_tool(const std::vector<std::string>& argv, const std::function<void()>& while_waiting = {});

}  // namespace platform
