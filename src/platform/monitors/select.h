// The monitor DVIPEEK_MONITOR asks for. Each kind is one row of a table: a name and a
// maker that looks at the surroundings (whether standard output is a terminal, and what
// the terminal answers when asked what it draws).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/monitors/monitor.h"

namespace platform {

struct monitor_surroundings {
    bool stdout_is_terminal = false;
    environment_lookup environment;
    // The terminal's reply to the primary device attributes query, asked when the choice
    // needs it; none where nobody can be asked (no terminal on both standard input and
    // output), which counts as a terminal that draws no pictures.
    std::function<std::string()> terminal_attributes = {};
    // Standard input is the terminal on standard output, so its mouse reports are read.
    bool keys_from_terminal = false;
};

struct monitor_choice {
    // Why there is no monitor: a setting names nothing known (refused whichever monitor
    // was asked for), or the monitor cannot be opened here (auto then tries the next).
    enum fault_t { none, bad_setting, cannot_open };
    std::unique_ptr<monitor> chosen;  // none for no monitor
    std::string error;                // what is wrong; empty when nothing is
    fault_t fault = none;
    // For the person at the terminal, where the picture does not go to it: where it goes
    // instead; empty when there is nothing to tell.
    std::string notice = {};
};

// An empty setting means auto.
monitor_choice select_monitor(std::string_view setting, const monitor_surroundings& surroundings);

}  // namespace platform
