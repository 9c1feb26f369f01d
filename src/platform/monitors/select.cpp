#include "platform/monitors/select.h"

#include <array>
#include <optional>
#include <string>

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

// "display :0": the display SDL takes first.
std::string display_of(const monitor_surroundings& surroundings) {
    const std::string x = surroundings.environment("DISPLAY").value_or("");
    if (!x.empty()) return " on display " + x;
    const std::string wayland = surroundings.environment("WAYLAND_DISPLAY").value_or("");
    if (!wayland.empty()) return " on Wayland display " + wayland;
    return "";
}

// A window may open where nobody at this terminal looks (tmux attached from elsewhere,
// an old DISPLAY): the terminal is told where the picture went.
monitor_choice window_monitor(const monitor_surroundings& surroundings) {
    monitor_choice window = open_window_monitor(surroundings);
    if (window.chosen != nullptr)
        window.notice =
            "picture in a window" + display_of(surroundings) + "; DVIPEEK_MONITOR=terminal shows it here";
    return window;
}

// What the person sees: a terminal that draws pictures itself; else a window where one
// can be opened; else the terminal on standard output in characters; else none.
monitor_choice automatic_monitor(const monitor_surroundings& surroundings) {
    std::optional<terminal_choice> terminal;
    if (surroundings.stdout_is_terminal) {
        terminal = choose_terminal(surroundings);
        if (!terminal->error.empty() || draws_pixels(terminal->graphics))
            return open_terminal_monitor(*terminal);
    }
    if (window_monitor_built_in() && display_named(surroundings)) {
        monitor_choice window = window_monitor(surroundings);
        if (window.fault != monitor_choice::cannot_open) return window;
    }
    if (terminal) return open_terminal_monitor(*terminal);
    return no_monitor(surroundings);
}

constexpr std::array monitor_kinds = {
    monitor_kind{"auto", automatic_monitor},
    monitor_kind{"none", no_monitor},
    monitor_kind{"terminal", open_terminal_monitor},
    monitor_kind{"window", window_monitor},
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
