/*
 * Joins the console's keyboard with the keys typed into monitor windows. The two reading calls
 * differ in their key taker and in whether a document is watched; both pass the console a set of
 * hooks, through which its wait loop services the windows. Keys polled while the machine is busy
 * are queued, and the next wait offers them to its taker before it polls the windows.
 */
#include "platform/host/host_input.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/keys.h"

namespace platform {

// breaks must not be null: console_ is built from the object it points to, which works because
// breaks_ is declared, and so initialised, first.
host_input::host_input(std::unique_ptr<break_signals> breaks)
    : breaks_(std::move(breaks)),
      console_(STDIN_FILENO, stdout, stderr, isatty(STDERR_FILENO) == 1, *breaks_) {}

console_wait host_input::read_line(const monitor_list& monitors, const key_taker& take) {
    return console_.read_line(hooks_for_monitors(monitors, take, {}));
}

console_wait host_input::read_key(const monitor_list& monitors,
                                  const std::optional<document_wake>& document) {
    // Keeps whatever key it is given, so the first one ends the wait; the taker of read_line can
    // return none and let the wait go on.
    const key_taker keep = [](std::uint16_t key) { return std::optional<std::uint16_t>(key); };
    return console_.read_key(hooks_for_monitors(monitors, keep, document));
}

void host_input::serve_while_busy(const monitor_list& monitors) {
    for (const auto& m : monitors) {
        m->refresh();
        if (!m->has_input()) continue;
        while (const auto key = m->poll_key()) {
            if (key::is_quit(*key)) {
                // Raised as a signal, so that q takes the same road as Ctrl-C. Keys behind it are
                // left unpolled.
                std::raise(SIGINT);
                return;
            }
            typed_while_busy_.push_back(*key);
        }
    }
}

std::vector<console_wait> host_input::typed_keys(const monitor_list& monitors) {
    std::vector<console_wait> typed = console_.typed_keys();
    for (const auto& m : monitors) {
        m->refresh();
        if (!m->has_input()) continue;
        while (const auto key = m->poll_key()) typed.push_back({console_wait::done, *key});
    }
    return typed;
}

// Keys typed into a monitor's window go to take, in the order typed, until it keeps one,
// which ends the wait. A window outlasts the end of standard input. Mouse reports from the
// terminal go to the monitors, and the keys they stand for to take.
wait_hooks host_input::hooks_for_monitors(const monitor_list& monitors, const key_taker& take,
                                          const std::optional<document_wake>& document) {
    wait_hooks hooks;
    // Nothing to service, so the default hooks do. No queued key is missed, since the queue is
    // filled from monitors alone.
    if (monitors.empty() && !document) return hooks;
    for (const auto& m : monitors) hooks.take_turns = hooks.take_turns || m->has_input();
    // Copied before a document can set take_turns: watching a file needs turns too, but does not
    // keep the wait going once standard input has ended.
    hooks.outlast_input = hooks.take_turns;
    if (document) {
        hooks.take_turns = true;
        hooks.wake_fd = document->fd;
    }
    // monitors is held by reference and must outlive the hooks; take and document are copied.
    hooks.wake = [this, &monitors, take, document]() -> std::optional<std::uint16_t> {
        while (!typed_while_busy_.empty()) {
            const std::uint16_t key = typed_while_busy_.front();
            typed_while_busy_.pop_front();
            // With "a", Enter and "b" queued at the prompt, "a" is echoed and not kept, Enter ends
            // the wait, and "b" stays for the next one.
            if (const auto kept = take(key)) return kept;
        }
        // May not return: a changed document runs the program again from here.
        if (document) document->look();
        for (const auto& m : monitors) {
            m->refresh();
            if (!m->has_input()) continue;
            while (const auto key = m->poll_key()) {
                if (const auto kept = take(*key)) return kept;
            }
        }
        return std::nullopt;
    };
    hooks.reading_keys = [&monitors](bool reading) {
        for (const auto& m : monitors) m->reading_keys(reading);
    };
    hooks.mouse = [&monitors, take](const mouse_report& report) -> std::optional<std::uint16_t> {
        for (const auto& m : monitors) {
            // The first monitor to make a key of the report settles it, even when take does not
            // keep that key.
            if (const auto key = m->take_mouse(report)) return take(*key);
        }
        return std::nullopt;
    };
    return hooks;
}

}  // namespace platform
