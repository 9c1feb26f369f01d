/*
 * Keeps the installed machine as a pointer it does not own, and passes the program's end to it.
 */
#include "platform/machine.h"

#include <cassert>
#include <cstdlib>

namespace platform {

namespace {
machine_interface* installed = nullptr;
}

volatile std::sig_atomic_t break_arrived = 0;

machine_interface& machine() {
    // Checked only in builds with assertions, so install_machine must come first.
    assert(installed != nullptr && "no machine installed");
    return *installed;
}

void install_machine(machine_interface* m) { installed = m; }

void end_program(int status) {
    machine().end_program(status);
    std::abort();  // a machine's end_program never returns
}

}  // namespace platform
