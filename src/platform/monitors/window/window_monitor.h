// A desktop window as the monitor (SDL2): the picture at 4:3 in a phosphor colour, keys
// typed into the window, and closing it as a console break.
#pragma once

#include "platform/monitors/select.h"

namespace platform {

// Whether this build can open windows at all (SDL2 was found when it was built).
bool window_monitor_built_in();

// The window, open and black; an error when the build has no SDL2, no display can be
// reached or DVIPEEK_PHOSPHOR names no phosphor.
monitor_choice open_window_monitor(const monitor_surroundings& surroundings);

}  // namespace platform
