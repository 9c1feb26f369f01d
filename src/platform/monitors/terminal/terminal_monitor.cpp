#include "platform/monitors/terminal/terminal_monitor.h"

#include "platform/console/printable_text.h"
#include "platform/monitors/view_status.h"

#include "platform/monitors/terminal/braille.h"
#include "platform/monitors/terminal/escape_sequences.h"
#include "platform/monitors/terminal/kitty.h"
#include "platform/monitors/terminal/octant.h"
#include "platform/monitors/terminal/sixel.h"

namespace platform {

namespace {

constexpr std::string_view dim = "\x1b[2m";
constexpr std::string_view undim = "\x1b[22m";
constexpr std::string_view erase_line = "\x1b[2K";
constexpr std::string_view status_gap = "   ";

// The status, and the keys where the width leaves room; a column short of the width, so
// that the line never wraps or makes the terminal scroll.
std::string fitted_status(const std::string& status, int columns) {
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    const std::string with_keys = status + std::string(status_gap) + std::string(keys_hint);
    if (display_width(with_keys) <= room) return with_keys;
    return std::string(cut_to_width(status, room));
}

}  // namespace

terminal_monitor::terminal_monitor(terminal_graphics graphics, std::unique_ptr<terminal_port> port)
    : graphics_(graphics), port_(std::move(port)) {}

terminal_monitor::~terminal_monitor() { release(); }

std::string terminal_monitor::present(const picture& shown) {
    if (!shown.graphics()) {  // the console's own text is on the terminal already
        release();
        return {};
    }
    const bool resized = port_->take_resize();
    if (on_alternate_screen_ && !resized && shown == drawn_) {
        if (status_shown_) return {};
        std::string frame;
        append_status(drawn_place_, drawn_size_, frame);
        port_->write(frame);
        return {};
    }
    draw(shown);
    return {};
}

void terminal_monitor::show_view(const view_hint& view) {
    std::string status = view_status(view);
    if (status == status_) return;
    status_ = std::move(status);
    status_shown_ = false;
}

void terminal_monitor::refresh() {
    if (on_alternate_screen_ && port_->take_resize()) draw(drawn_);
}

void terminal_monitor::release() {
    if (!on_alternate_screen_) return;
    std::string frame;
    if (graphics_ == terminal_graphics::kitty) append_kitty_removal(frame);
    frame += show_cursor;
    frame += leave_alternate_screen;
    port_->write(frame);
    on_alternate_screen_ = false;
    drawn_ = {};
}

void terminal_monitor::draw(const picture& shown) {
    std::string frame;
    const terminal_size size = port_->size();
    if (!on_alternate_screen_) {
        frame += enter_alternate_screen;
        frame += hide_cursor;
        frame += erase_screen;
    } else if (size != drawn_size_) {
        if (graphics_ == terminal_graphics::kitty) append_kitty_removal(frame);
        frame += erase_screen;
    }
    const frame_place place = place_for(size);
    encode(shown, place, frame);
    append_status(place, size, frame);
    port_->write(frame);
    on_alternate_screen_ = true;
    drawn_ = shown;
    drawn_size_ = size;
    drawn_place_ = place;
}

frame_place terminal_monitor::place_for(const terminal_size& size) const {
    switch (graphics_) {
        case terminal_graphics::sixel: return fit_pixels(size);
        case terminal_graphics::kitty: return fit_cells(size);
        case terminal_graphics::braille:
        case terminal_graphics::octant: break;
    }
    return fit_dot_cells(size);
}

void terminal_monitor::encode(const picture& shown, const frame_place& place, std::string& frame) {
    switch (graphics_) {
        case terminal_graphics::braille: encode_braille(shown, place, dots_, frame); break;
        case terminal_graphics::octant: encode_octant(shown, place, dots_, frame); break;
        case terminal_graphics::sixel: encode_sixel(shown, place, frame); break;
        case terminal_graphics::kitty: encode_kitty(shown, place, frame); break;
    }
}

void terminal_monitor::append_status(const frame_place& place, const terminal_size& size,
                                     std::string& frame) {
    status_shown_ = true;
    if (status_.empty()) return;
    const int below = place.row + place.rows;
    append_cursor_move(below <= size.rows ? below : size.rows, 1, frame);
    frame += erase_line;
    frame += dim;
    frame += fitted_status(status_, size.columns);
    frame += undim;
}

}  // namespace platform
