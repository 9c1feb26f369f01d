// The host machine's display: the emulated card (or plain memory where it has none), the
// console's text echoed on the card's text screen, and the monitors that show the card's
// picture and where the view stands.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/card/hercules_card.h"
#include "platform/card/teletype.h"
#include "platform/host/host_settings.h"
#include "platform/machine.h"
#include "platform/monitors/monitor.h"
#include "platform/monitors/snapshot_writer.h"

namespace platform {

class host_display {
public:
    host_display(const host_settings& settings, std::unique_ptr<monitor> chosen,
                 std::optional<snapshot_writer> snapshots);

    // True when the write changed the mode the monitors show: they are to be told.
    bool port_out(std::uint16_t port, std::uint8_t value);
    std::uint8_t port_in(std::uint16_t port) { return card_ ? card_->port_in(port) : open_bus; }
    std::uint16_t bios_equipment() const { return card_ ? equipment_monochrome : equipment_colour; }
    std::uint8_t* memory() { return card_ ? card_->memory() : no_card_memory_.data(); }
    bool has_card() const { return card_.has_value(); }
    // Whether the card shows graphics, which may be on this very terminal.
    bool shows_graphics() const { return card_ && (card_->mode().mode_control & mode_graphics); }

    // The console's output (or its messages) on the card's text screen too.
    void echo(std::string_view text, teletype::controls acting = teletype::controls::output);
    // A key typed into a window at the prompt, echoed as DOS echoes the line being typed
    // (printable keys and Backspace; Enter is the caller's): true when the text screen
    // changed. start_line before each line.
    void start_line() { typed_ = 0; }
    bool echo_typed(std::uint16_t key);

    // The picture to every monitor, or (not before a wait) to those that show mode
    // changes. It is decoded only when a monitor takes it. The first monitor's failure,
    // empty when none failed.
    std::string present(bool before_wait);
    // Where the view stands, to the monitors, when the status is shown and the system
    // told it; note, when given: the machine's own, why the picture is not the file's
    // newest.
    void show_status(const std::optional<std::string>& note);
    void remember_view(const view_hint& view) { view_ = view; }
    // The status last shown, at once, with the note instead of its own: a long replay
    // meanwhile shows no picture.
    void show_note_now(const std::string& note);
    // Whether a monitor shows the status, where a note can be read.
    bool status_line() const { return status_line_; }
    // What the machine is busy with (a font being made): a line of the text screen, and
    // the title of a window, until end_progress.
    void show_progress(std::string_view text);
    void end_progress();
    // Whether a monitor is a window, with input of its own.
    bool has_window() const;

    const std::vector<std::unique_ptr<monitor>>& monitors() const { return monitors_; }
    void suspend();
    void release();
    void release_at_exit();

private:
    std::optional<hercules_card> card_;
    teletype teletype_;
    int typed_ = 0;                             // characters of the prompt's line typed into a window
    std::vector<std::uint8_t> no_card_memory_;  // where the program writes with no card to see it
    card_mode shown_mode_;
    std::vector<std::unique_ptr<monitor>> monitors_;
    bool show_status_;
    bool status_line_;
    std::optional<view_hint> view_;
    bool progress_shown_ = false;
    std::optional<view_hint> shown_view_;  // as the monitors were told last
};

}  // namespace platform
