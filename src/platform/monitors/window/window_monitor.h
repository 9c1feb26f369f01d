// A desktop window as the monitor: the picture at 4:3 in a phosphor colour, keys typed into
// the window, and closing it as a console break. The window itself is the module's
// (window_module.h); this side loads it and speaks to it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/monitors/select.h"

namespace platform {

// Whether this build can open windows at all (SDL2 was found when it was built).
bool window_monitor_built_in();

// The window, open and black; an error when the build has no SDL2, the module cannot be
// loaded, no display can be reached or DVIPEEK_PHOSPHOR names no phosphor.
monitor_choice open_window_monitor(const monitor_surroundings& surroundings);

// Where the module is looked for, first place first: beside the program (as installed, then
// as built) when the program's own absolute path is known, else the place it was installed
// to. Only absolute paths: the loader never searches, nor looks in the current directory.
std::vector<std::string> window_module_places(const std::optional<std::string>& program_path);

}  // namespace platform
