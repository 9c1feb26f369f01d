// Makes the terminal monitor for standard output, choosing its graphics and whether the
// mouse is its own.
#pragma once

#include <functional>
#include <string>

#include "platform/monitors/select.h"
#include "platform/monitors/terminal/graphics_choice.h"

namespace platform {

struct terminal_choice {
    terminal_graphics graphics = terminal_graphics::braille;
    bool mouse = false;  // asked for while keys are read
    std::string error;   // a setting names nothing known; empty when all do
};

// The graphics from the override, what the environment tells, or else the terminal's own
// answer (asked at most once); the mouse where keys come from the terminal, unless
// DVIPEEK_MOUSE=off leaves it to the terminal.
terminal_choice choose_terminal(const monitor_surroundings& surroundings);

// The monitor for a choice already made.
monitor_choice open_terminal_monitor(const terminal_choice& choice);
monitor_choice open_terminal_monitor(const monitor_surroundings& surroundings);

// For monitor_surroundings: the reply of the terminal on standard input and output to the
// primary device attributes query, none unless both are that terminal; and whether they
// are.
std::function<std::string()> standard_terminal_attributes();
bool keys_from_standard_terminal();

}  // namespace platform
