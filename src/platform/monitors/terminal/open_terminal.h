// Makes the terminal monitor for standard output, choosing its graphics.
#pragma once

#include <string>

#include "platform/monitors/select.h"
#include "platform/monitors/terminal/graphics_choice.h"

namespace platform {

struct terminal_graphics_choice {
    terminal_graphics graphics = terminal_graphics::braille;
    std::string error;  // DVIPEEK_TERMINAL_GRAPHICS names no graphics; empty when it does
};

// The override, what the environment tells, or else the terminal's own answer (asked at
// most once).
terminal_graphics_choice choose_terminal_graphics(const monitor_surroundings& surroundings);

// The monitor for a choice already made.
monitor_choice open_terminal_monitor(const terminal_graphics_choice& choice);
monitor_choice open_terminal_monitor(const monitor_surroundings& surroundings);

// The reply of the terminal on standard input and output to the primary device attributes
// query, for monitor_surroundings; none unless both are that terminal.
std::function<std::string()> standard_terminal_attributes();

}  // namespace platform
