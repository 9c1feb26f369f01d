// The host machine's reset line. A run of the program ends in one of two ways: for good,
// through end_program, which ends the process; or by a reset, which the machine alone
// asserts: the document it watches changed (seen at a wait for a key), or a run on a new
// copy of it ended before it stood where the person stood (seen at that run's
// end_program). A reset abandons the run wherever it stands, inside whatever request the
// program made of the machine, and unwinds to the loop that runs the program, which
// resets the program's state and runs it again from the start with the same arguments.
#pragma once

#include <functional>

namespace platform {

// Abandons the run of the program: it unwinds up to run_until_reset.
[[noreturn]] void pull_reset_line();

enum class after_run { end, run_again };

// What the loop that runs the program asks: runs it once, and tells whether it is to run
// again (the reset line was pulled: its state to be reset first) or has ended (the
// program returned, which the previewer never does: it ends through end_program).
after_run run_until_reset(const std::function<void()>& program);

}  // namespace platform
