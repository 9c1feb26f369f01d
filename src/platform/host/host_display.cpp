/*
 * Port writes drive the emulated card, and console text reaches its text screen through the
 * teletype; present then hands the card's picture to the monitors. With no card, port writes and
 * echoed text are dropped, and the monitors get an empty picture. The view takes a path of its
 * own: show_status joins the remembered view with a note, sends it out and keeps what it sent, and
 * show_note_now builds on that kept copy, so it does nothing until show_status has sent one.
 */
#include "platform/host/host_display.h"

#include "platform/keys.h"

namespace platform {

// status_line_ is settled before the body moves chosen away, which leaves it null. A snapshot
// writer alone gives no status line.
host_display::host_display(const host_settings& settings, std::unique_ptr<monitor> chosen,
                           std::optional<snapshot_writer> snapshots)
    : show_status_(settings.status), status_line_(settings.status && chosen != nullptr) {
    if (settings.adapter == adapter_kind::hercules) {
        card_.emplace();
        shown_mode_ = card_->mode();
    } else {
        no_card_memory_.resize(display_memory_size);
    }
    if (chosen) monitors_.push_back(std::move(chosen));
    // Behind the chosen monitor, so when that one fails, present returns before a snapshot is
    // written.
    if (snapshots) monitors_.push_back(std::make_unique<snapshot_writer>(std::move(*snapshots)));
}

bool host_display::port_out(std::uint16_t port, std::uint8_t value) {
    if (!card_) return false;
    card_->port_out(port, value);
    if (card_->mode() == shown_mode_) return false;
    // Kept also when the write turns video off: turning it on again then differs from shown_mode_,
    // and that second write returns true.
    shown_mode_ = card_->mode();
    // The display goes off only while a page is cleared, and comes back on at once:
    // monitors are not told, so that the terminal keeps its alternate screen and a
    // window its picture until the next one.
    return (shown_mode_.mode_control & mode_video_enable) != 0;
}

void host_display::echo(std::string_view text, teletype::controls acting) {
    if (card_) teletype_.write(*card_, text, acting);
}

bool host_display::echo_typed(std::uint16_t key) {
    if (!card_) return false;
    // The count keeps Backspace off the prompt itself: after "ab" it is 2, two Backspaces bring it
    // to 0, and a third erases nothing.
    if (key == key::backspace && typed_ > 0) {
        --typed_;
        teletype_.erase_back(*card_);
    } else if (key >= ' ' && key <= '~') {
        ++typed_;
        echo(std::string(1, static_cast<char>(key)));
    } else {
        return false;
    }
    return true;
}

std::string host_display::present(bool before_wait) {
    std::optional<picture> shown;
    for (const auto& m : monitors_) {
        if (!before_wait && !m->shows_mode_changes()) continue;
        if (!shown) shown = card_ ? card_->shown() : picture{};
        if (std::string error = m->present(*shown); !error.empty()) return error;
    }
    return {};
}

void host_display::show_status(const std::optional<std::string>& note) {
    if (!show_status_ || !view_) return;
    // A copy, so that the note does not stick to view_ and come back with a later status that has
    // none.
    view_hint shown = *view_;
    if (note) shown.note = *note;
    for (const auto& m : monitors_) m->show_view(shown);
    shown_view_ = shown;
}

void host_display::show_note_now(const std::string& note) {
    if (!shown_view_) return;
    // shown_view_ stays as it was, so each new note replaces the one before.
    view_hint shown = *shown_view_;
    shown.note = note;
    for (const auto& m : monitors_) {
        m->show_view(shown);
        m->redraw_status();
    }
}

void host_display::show_progress(std::string_view text) {
    echo(text, teletype::controls::messages);
    echo("\n", teletype::controls::messages);
    for (const auto& m : monitors_) m->show_progress(std::string(text));
    progress_shown_ = true;
}

void host_display::end_progress() {
    if (!progress_shown_) return;
    for (const auto& m : monitors_) m->show_progress({});
    progress_shown_ = false;
}

bool host_display::has_window() const {
    for (const auto& m : monitors_)
        if (m->has_input()) return true;
    return false;
}

void host_display::suspend() {
    for (const auto& m : monitors_) m->suspend();
}

void host_display::release() {
    for (const auto& m : monitors_) m->release();
}

void host_display::release_at_exit() {
    for (const auto& m : monitors_) m->release_at_exit();
}

}  // namespace platform
