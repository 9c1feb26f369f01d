// The machine the program runs on: the emulated card (or none), the console on standard
// input and the terminal, the monitor and snapshots that show the card's picture, host
// files for DOS names, and the process's environment.
#pragma once

#include "platform/machine.h"

namespace platform {

// Builds the host machine from its settings and installs it; it lives until the program
// ends. A setting it cannot use ends the program at once, with a message and status 1.
void install_host_machine();

}  // namespace platform
