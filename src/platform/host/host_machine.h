// The machine the program runs on: the emulated card, the console on standard input and
// the terminal, host files for DOS names, and the process's environment.
#pragma once

#include "platform/machine.h"

namespace platform {

// Builds the host machine and installs it; it lives until the program ends.
void install_host_machine();

}  // namespace platform
