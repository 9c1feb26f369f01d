#include "platform/console/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/console/key_decoder.h"
#include "platform/console/printable_text.h"

namespace platform {

namespace {

constexpr int wait_forever = -1;
// How long the rest of an escape sequence may take before ESC counts as a key.
constexpr int escape_sequence_wait_ms = 50;
// How often the hooks are woken when they take turns.
constexpr int hook_turn_ms = 10;
constexpr std::size_t read_chunk = 256;

}  // namespace

console::console(int input_fd, std::FILE* out, std::FILE* err, bool err_is_terminal, break_signals& breaks)
    : input_fd_(input_fd),
      out_(out),
      err_(err),
      err_is_terminal_(err_is_terminal),
      breaks_(breaks),
      terminal_(input_fd) {}

bool console::write_out(std::string_view text) {
    erase_progress();
    return std::fwrite(text.data(), 1, text.size(), out_) == text.size() && !std::ferror(out_);
}

// Messages carry names taken from the files read (a DVI file names its fonts).
void console::write_err(std::string_view text) {
    erase_progress();
    std::fflush(out_);
    const std::string shown = printable(text);
    std::fwrite(shown.data(), 1, shown.size(), err_);
    std::fflush(err_);
}

bool console::flush() {
    erase_progress();
    return std::fflush(out_) == 0 && !std::ferror(out_);
}

void console::restore_terminal() {
    erase_progress();
    terminal_.restore();
}

// At the start of the line, and the line cleared after the text: the next progress, or
// the erasure, leaves nothing of it.
void console::show_progress(std::string_view text) {
    if (!err_is_terminal_) return;
    // Appended piece by piece: GCC 12 at -O3 takes "\r" + a string for an overlapping copy.
    std::string line = "\r";
    line += printable_field(text);
    line += "\x1b[K";
    std::fwrite(line.data(), 1, line.size(), err_);
    std::fflush(err_);
    progress_shown_ = true;
}

void console::keep_progress() {
    if (!progress_shown_) return;
    progress_shown_ = false;
    std::fputs("\n", err_);
    std::fflush(err_);
}

void console::erase_progress() {
    if (!progress_shown_) return;
    progress_shown_ = false;
    std::fputs("\r\x1b[K", err_);
    std::fflush(err_);
}

console::arrival console::wait_for_bytes(int timeout_ms, const wait_hooks* hooks) {
    for (;;) {
        // Once input has ended it is not asked again: it would answer at once, every time.
        const int wake_fd = hooks != nullptr ? hooks->wake_fd : -1;
        pollfd fds[3] = {
            {at_end_ ? -1 : input_fd_, POLLIN, 0}, {breaks_.fd(), POLLIN, 0}, {wake_fd, POLLIN, 0}};
        const int ready = poll(fds, wake_fd >= 0 ? 3 : 2, timeout_ms);
        if (ready < 0 && errno == EINTR) {
            if (hooks != nullptr) return arrival::interrupted;
            continue;  // a break signal's byte is in the pipe now
        }
        if (ready < 0) return input_ended();
        if (fds[1].revents != 0 && breaks_.take()) return arrival::brk;
        if (fds[1].revents != 0 && breaks_.stop_asked()) return arrival::stop;
        if (ready == 0) return arrival::timeout;
        if (fds[2].revents != 0 && fds[0].revents == 0) return arrival::interrupted;  // the hooks' turn
        if (fds[0].revents == 0) continue;
        std::uint8_t bytes[read_chunk];
        const ssize_t count = read(input_fd_, bytes, sizeof bytes);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) return input_ended();  // a terminal whose other side closed reads EIO
        pending_.insert(pending_.end(), bytes, bytes + count);
        return arrival::bytes;
    }
}

console::arrival console::input_ended() {
    at_end_ = true;
    return arrival::end;
}

void console::consume(std::size_t count) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
}

console_wait console::read_line(const wait_hooks& hooks) {
    if (!flush()) return {console_wait::output_failed};
    for (;;) {
        if (breaks_.take()) return {console_wait::brk};
        if (breaks_.take_stop()) return {console_wait::suspend};
        const auto line_feed = std::find(pending_.begin(), pending_.end(), '\n');
        if (line_feed != pending_.end()) {
            consume(static_cast<std::size_t>(line_feed - pending_.begin()) + 1);
            return {console_wait::done};
        }
        pending_.clear();  // all of it belongs to the line; a long line costs no memory
        if (at_end_ && !hooks.outlast_input) return {console_wait::done};
        if (hooks.wake && hooks.wake()) return {console_wait::done};
        const arrival came = wait_for_bytes(hooks.take_turns ? hook_turn_ms : wait_forever, &hooks);
        if (came == arrival::brk) return {console_wait::brk};
    }
}

void console::stop_process() {
    // What could not be written now is found at the next wait.
    static_cast<void>(flush());
    restore_terminal();
    const bool typed = std::exchange(ctrl_z_typed_, false);
    breaks_.stop_process(typed ? break_signals::stop_scope::process_group
                               : break_signals::stop_scope::process);
}

namespace {

// Tells the hooks for one scope that keys are read raw.
class reading_keys_scope {
public:
    reading_keys_scope(const wait_hooks& hooks, bool raw) : hooks_(raw ? &hooks : nullptr) {
        if (hooks_ != nullptr && hooks_->reading_keys) hooks_->reading_keys(true);
    }
    ~reading_keys_scope() {
        if (hooks_ != nullptr && hooks_->reading_keys) hooks_->reading_keys(false);
    }
    reading_keys_scope(const reading_keys_scope&) = delete;
    reading_keys_scope& operator=(const reading_keys_scope&) = delete;

private:
    const wait_hooks* hooks_;
};

}  // namespace

console_wait console::read_key(const wait_hooks& hooks) {
    const raw_scope raw(terminal_);
    const reading_keys_scope reading(hooks, terminal_.is_terminal());
    // After raw mode is on, so whoever sees the output may type at once.
    if (!flush()) return {console_wait::output_failed};
    return next_key(hooks);
}

std::vector<console_wait> console::typed_keys() {
    const raw_scope raw(terminal_);
    std::vector<console_wait> typed;
    const wait_hooks no_hooks;  // no mouse reports are asked for meanwhile
    for (;;) {
        if (breaks_.take()) typed.push_back({console_wait::brk});
        if (breaks_.take_stop()) typed.push_back({console_wait::suspend});
        if (!typed.empty() && typed.back().kind != console_wait::done) return typed;
        if (const auto key = key_from_pending(no_hooks)) {
            typed.push_back(*key);
            continue;
        }
        if (at_end_ || wait_for_bytes(0) != arrival::bytes) return typed;
    }
}

std::optional<console_wait> console::key_from_pending(const wait_hooks& hooks) {
    bool sequence_expired = false;
    while (!pending_.empty()) {
        const decoded_key key = decode_key(pending_, !at_end_ && !sequence_expired);
        if (key.kind == decoded_key::need_more) {
            const arrival more = wait_for_bytes(escape_sequence_wait_ms);
            if (more == arrival::brk) return console_wait{console_wait::brk};
            sequence_expired = more != arrival::bytes;
            continue;
        }
        consume(key.consumed);
        sequence_expired = false;
        // On a terminal Ctrl-Z stops the program, as in other full-screen programs; from a
        // file or pipe it is the key of code 26 that DOS reads.
        if (key.kind == decoded_key::key && key.code == byte_ctrl_z && terminal_.is_terminal()) {
            ctrl_z_typed_ = true;
            return console_wait{console_wait::suspend};
        }
        if (key.kind == decoded_key::key) return console_wait{console_wait::done, key.code};
        if (key.kind == decoded_key::brk) return console_wait{console_wait::brk};
        if (key.kind == decoded_key::mouse_input && hooks.mouse) {
            mouse_taken_ = true;
            if (const auto code = hooks.mouse(key.report)) return console_wait{console_wait::done, *code};
        }
    }
    return std::nullopt;
}

console_wait console::next_key(const wait_hooks& hooks) {
    bool woken = true;
    for (;;) {
        if (breaks_.take()) return {console_wait::brk};
        if (breaks_.take_stop()) return {console_wait::suspend};
        if (const auto key = key_from_pending(hooks)) return *key;
        if (at_end_ && !hooks.outlast_input) return {console_wait::end_of_input};
        // What the mouse changed is shown once the reports that came together are taken.
        const bool mouse_taken = std::exchange(mouse_taken_, false);
        if ((woken || mouse_taken) && hooks.wake) {
            const arrival typed = wait_for_bytes(0);
            if (typed == arrival::brk) return {console_wait::brk};
            if (typed != arrival::timeout) {  // what was typed comes before the hooks' keys
                mouse_taken_ = mouse_taken_ || mouse_taken;
                continue;
            }
            if (const auto code = hooks.wake()) return {console_wait::done, *code};
        }
        const arrival came = wait_for_bytes(hooks.take_turns ? hook_turn_ms : wait_forever, &hooks);
        if (came == arrival::brk) return {console_wait::brk};
        woken = came == arrival::timeout || came == arrival::interrupted;
    }
}

}  // namespace platform
