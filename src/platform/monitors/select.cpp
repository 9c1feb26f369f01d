#include "platform/monitors/select.h"

#include <array>

#include "platform/monitors/terminal/open_terminal.h"
#include "platform/monitors/window/window_monitor.h"

namespace platform {

namespace {

using monitor_maker = monitor_choice (*)(const monitor_surroundings&);

struct monitor_kind {
    std::string_view name;
    monitor_maker make;
};

monitor_choice no_monitor(const monitor_surroundings&) { return {}; }

bool display_named(const monitor_surroundings& surroundings) {
    return !surroundings.environment("DISPLAY").value_or("").empty() ||
           !surroundings.environment("WAYLAND_DISPLAY").value_or("").empty();
}

// The best monitor the surroundings offer: a window where one can be opened, else the
// terminal on standard output, else none.
monitor_choice automatic_monitor(const monitor_surroundings& surroundings) {
    if (window_monitor_built_in() && display_named(surroundings)) {
        monitor_choice window = open_window_monitor(surroundings);
        if (window.fault != monitor_choice::cannot_open) return window;
    }
    if (surroundings.stdout_is_terminal) return open_terminal_monitor(surroundings);
    return no_monitor(surroundings);
}

constexpr std::array monitor_kinds = {
    monitor_kind{"auto", automatic_monitor},
    monitor_kind{"none", no_monitor},
    monitor_kind{"terminal", open_terminal_monitor},
    monitor_kind{"window", open_window_monitor},
};

std::string known_names() {
    std::string names;
    for (const auto& kind : monitor_kinds) {
        if (!names.empty()) names += ", ";
        names += kind.name;
    }
    return names;
}

}  // namespace

monitor_choice select_monitor(std::string_view setting, const monitor_surroundings& surroundings) {
    if (setting.empty()) setting = "auto";
    for (const auto& kind : monitor_kinds) {
        if (kind.name == setting) return kind.make(surroundings);
    }
    return {nullptr, "DVIPEEK_MONITOR=" + std::string(setting) + ": no such monitor (" + known_names() + ")",
            monitor_choice::bad_setting};
}

}  // namespace platform
