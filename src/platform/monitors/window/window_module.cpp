/*
 * Passes the surroundings to open_window_monitor and stores its result through choice, under an
 * unmangled exported name.
 */
#include "platform/monitors/window/window_module.h"

#include "platform/monitors/window/window_monitor.h"

extern "C" __attribute__((visibility("default"))) void dvipeek_open_window(
    const platform::monitor_surroundings* surroundings, platform::monitor_choice* choice) {
    *choice = platform::open_window_monitor(*surroundings);
}
