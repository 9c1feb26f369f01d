// The host machine's input: the console on the process's standard streams, its breaks,
// and the keys typed into a monitor's window, which is a keyboard of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console/break_signals.h"
#include "platform/console/console.h"
#include "platform/monitors/monitor.h"

namespace platform {

class host_input {
public:
    // What else a wait for a key serves: a descriptor that may wake it (-1: none) and what
    // to look at when it does.
    struct document_wake {
        int fd = -1;
        std::function<void()> look;
    };
    // What becomes of a key typed into a window: kept, it ends the wait.
    using key_taker = std::function<std::optional<std::uint16_t>(std::uint16_t)>;

    using monitor_list = std::vector<std::unique_ptr<monitor>>;

    explicit host_input(std::unique_ptr<break_signals> breaks);

    platform::console& console() { return console_; }
    break_signals& breaks() { return *breaks_; }

    // The prompt's line, from the console or typed into a window (each key of which goes
    // to take); a key, from either, with the document watched while waiting when it is.
    console_wait read_line(const monitor_list& monitors, const key_taker& take);
    console_wait read_key(const monitor_list& monitors, const std::optional<document_wake>& document);
    // While the machine is busy (a font being made), the windows' own events: q ends the
    // run as a break does, and the close button and Ctrl-C are breaks already; other keys
    // are kept for the next wait, as a keyboard's buffer keeps them.
    void serve_while_busy(const monitor_list& monitors);

    // The keys typed already, into the console or a window, without waiting; a break or
    // Ctrl-Z ends the list. The windows are serviced meanwhile.
    std::vector<console_wait> typed_keys(const monitor_list& monitors);

private:
    wait_hooks hooks_for_monitors(const monitor_list& monitors, const key_taker& take,
                                  const std::optional<document_wake>& document);

    std::unique_ptr<break_signals> breaks_;
    platform::console console_;
    std::deque<std::uint16_t> typed_while_busy_;
};

}  // namespace platform
