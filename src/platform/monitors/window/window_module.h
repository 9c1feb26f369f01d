// The window monitor is a module of its own, linked to SDL2 and loaded only when a window
// is asked for, so that the terminal's and the headless runs map none of SDL2's libraries.
// Its one entry point, looked up by this name, opens the window as open_window_monitor.
#pragma once

#include "platform/monitors/select.h"

extern "C" {
using dvipeek_open_window_fn = void (*)(const platform::monitor_surroundings* surroundings,
                                        platform::monitor_choice* choice);
inline constexpr const char* dvipeek_open_window_name = "dvipeek_open_window";
}
