// The DOS console on standard input, output and error: the start prompt's line, keys
// without echo, and console breaks, which it reports for the machine to act on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console/break_signals.h"
#include "platform/console/mouse_report.h"
#include "platform/console/terminal_mode.h"

namespace platform {

// What else is served while the console waits for a key: a monitor's window with keys
// of its own, a terminal whose size changed.
struct wait_hooks {
    // Asked before the wait, at every turn and after every signal that broke the wait;
    // a key it returns ends the wait.
    std::function<std::optional<std::uint16_t>()> wake;
    // Wake in short turns even while no byte comes.
    bool take_turns = false;
    // A descriptor that wakes the hooks as soon as it is readable (-1: none); reading it
    // is theirs.
    int wake_fd = -1;
    // The hooks' keys go on after the end of standard input (a window is a keyboard of
    // its own): the end of input then ends no wait.
    bool outlast_input = false;
    // Told true when the console starts reading keys byte by byte from the terminal, false
    // when it stops: mouse reports may be asked for meanwhile, and only then, since at any
    // other time the terminal would echo them.
    std::function<void(bool)> reading_keys;
    // A mouse report read among the keys; a key it stands for (the wheel's arrows) ends the
    // wait. After one, the hooks are woken before the console waits again.
    std::function<std::optional<std::uint16_t>(const mouse_report&)> mouse;
};

struct console_wait {
    // output_failed: what was written before the wait could not be written (a closed
    // pipe, a full disk), so nobody sees what the key would answer. suspend: Ctrl-Z typed
    // on the terminal, or SIGTSTP; the terminal is as it was before the wait, for the
    // machine to stop the process.
    enum kind_t { done, brk, end_of_input, output_failed, suspend } kind = done;
    std::uint16_t code = 0;  // the key, when a key was awaited and came
    bool operator==(const console_wait&) const = default;
};

class console {
public:
    // err_is_terminal: whether progress may be shown on err (its stream may have no
    // descriptor to ask).
    console(int input_fd, std::FILE* out, std::FILE* err, bool err_is_terminal, break_signals& breaks);

    // False once standard output has failed a write: what was lost cannot be made good.
    bool write_out(std::string_view text);
    void write_err(std::string_view text);  // after standard output, so the two keep order
    bool flush();
    // One line of progress on standard error while it is a terminal (nothing elsewhere),
    // replacing the last and erased before anything else is written or awaited.
    void show_progress(std::string_view text);
    // Ends the progress line shown, which then stays: a reason that outlasts the messages
    // after it.
    void keep_progress();

    // Through the first line feed, or to the end of input (which also ends the line unless
    // the hooks outlast it), or until the hooks return a key (Enter typed elsewhere).
    console_wait read_line(const wait_hooks& hooks = {});
    // One key, decoded; raw mode (on a terminal) only while waiting.
    console_wait read_key(const wait_hooks& hooks = {});

    // The keys typed already, without waiting for more; a break or Ctrl-Z ends the list
    // (its last). In raw mode while it looks, so that a terminal hands over single keys.
    std::vector<console_wait> typed_keys();

    // Gives back the terminal; for the program's end.
    void restore_terminal();
    // Stops the process with the terminal given back; returns once it is continued. A
    // Ctrl-Z key stops the process group with it, as the terminal driver would have.
    void stop_process();

private:
    enum class arrival { bytes, end, brk, stop, timeout, interrupted };
    arrival wait_for_bytes(int timeout_ms, const wait_hooks* hooks = nullptr);
    arrival input_ended();
    console_wait next_key(const wait_hooks& hooks);
    // The first key the bytes read so far hold, waiting a moment for the rest of an escape
    // sequence; none when they hold no key (sequences of no key are dropped, mouse reports
    // handed to the hooks).
    std::optional<console_wait> key_from_pending(const wait_hooks& hooks);
    void consume(std::size_t count);
    void erase_progress();

    int input_fd_;
    std::FILE* out_;
    std::FILE* err_;
    bool err_is_terminal_;
    bool progress_shown_ = false;
    break_signals& breaks_;
    terminal_mode terminal_;
    std::vector<std::uint8_t> pending_;  // read, not yet taken
    bool at_end_ = false;
    bool ctrl_z_typed_ = false;  // the stop last asked for came from the keyboard
    bool mouse_taken_ = false;   // a mouse report went to the hooks since they were woken
};

}  // namespace platform
