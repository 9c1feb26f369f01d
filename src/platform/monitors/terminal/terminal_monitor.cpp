/*
 * Shows pictures on the alternate screen, each frame gathered in one string and sent with one port
 * write. A new picture or window size makes present draw; otherwise at most the status line is
 * rewritten. Mouse reports draw nothing: they change zoom_ and set zoom_changed_, and refresh then
 * redraws drawn_. Each draw records picture, size and place, from which click and drag turn
 * terminal cells into picture pixels.
 */
#include "platform/monitors/terminal/terminal_monitor.h"

#include <algorithm>
#include <utility>

#include "platform/console/printable_text.h"
#include "platform/keys.h"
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
    // 80 columns give room for 79; without the test, 0 columns would wrap round to a huge size.
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    const std::string with_keys = status + std::string(status_gap) + std::string(keys_hint);
    if (display_width(with_keys) <= room) return with_keys;
    return std::string(cut_to_width(status, room));
}

}  // namespace

terminal_monitor::terminal_monitor(terminal_graphics graphics, std::unique_ptr<terminal_port> port,
                                   bool mouse)
    : graphics_(graphics), port_(std::move(port)), mouse_wanted_(mouse) {}

terminal_monitor::~terminal_monitor() { release(); }

std::string terminal_monitor::present(const picture& shown) {
    if (!shown.graphics()) {  // the console's own text is on the terminal already
        release();
        return {};
    }
    // Taken before the test, so that the flag is cleared even when the picture is drawn anyway,
    // and refresh does not draw it again.
    const bool resized = port_->take_resize();
    if (on_alternate_screen_ && !resized && shown == drawn_) {
        redraw_status();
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

void terminal_monitor::redraw_status() {
    if (!on_alternate_screen_ || status_shown_) return;
    std::string frame;
    append_status(drawn_place_, drawn_size_, frame);
    port_->write(frame);
}

void terminal_monitor::refresh() {
    if (!on_alternate_screen_) return;
    const bool resized = port_->take_resize();
    if (resized || std::exchange(zoom_changed_, false)) draw(drawn_);
}

void terminal_monitor::reading_keys(bool reading) {
    pressed_.reset();  // a release that comes while keys are not read is never seen
    // Reports go on only over a drawn frame, so a call before the first one changes nothing and
    // must be repeated.
    if (reading == mouse_on_ || (reading && (!mouse_wanted_ || !on_alternate_screen_))) return;
    port_->write(reading ? mouse_reports_on : mouse_reports_off);
    mouse_on_ = reading;
}

std::optional<std::uint16_t> terminal_monitor::take_mouse(const mouse_report& report) {
    if (!mouse_on_) return std::nullopt;  // not asked for: not ours
    switch (report.kind) {
        case mouse_report::wheel_up: return key::up;
        case mouse_report::wheel_down: return key::down;
        case mouse_report::press:
            // The view is kept as the drag's starting point; while nothing is zoomed, drag returns
            // before using it.
            if (report.button == 0)
                pressed_ = press{report.column, report.row, zoom_.value_or(zoom_view{}), false};
            break;
        case mouse_report::drag:
            if (report.button == 0) drag(report);
            break;
        case mouse_report::release:
            if (pressed_ && !pressed_->dragged) click(report);
            pressed_.reset();
            break;
        case mouse_report::other: break;
    }
    return std::nullopt;
}

// In: the part about the clicked point; out: the whole picture again.
void terminal_monitor::click(const mouse_report& report) {
    if (zoom_) {
        zoom_.reset();
    } else {
        const frame_place& place = drawn_place_;
        // Half a cell more aims at the cell's middle: with 640 pixels over 80 columns, the first
        // cell gives 0.5 * 640 / 80 = 4. For a point beside the picture, zoom_about still keeps
        // the part inside.
        const int x = static_cast<int>((report.column - place.column + 0.5) * drawn_.width /
                                       std::max(place.columns, 1));
        const int y =
            static_cast<int>((report.row - place.row + 0.5) * drawn_.height / std::max(place.rows, 1));
        zoom_ = zoom_about(drawn_, x, y);
    }
    zoom_changed_ = true;
}

// The zoomed picture follows the pointer, as paper pushed by the hand; measured from the
// press, so that no rounding adds up over the reports.
void terminal_monitor::drag(const mouse_report& report) {
    if (!pressed_) return;
    // Reports from the pressed cell leave it a click, but once dragged, coming back to that cell
    // must move the view back too.
    if (report.column == pressed_->column && report.row == pressed_->row && !pressed_->dragged) return;
    // Set before the zoom test, so that dragging over the whole picture does not zoom in at the
    // release.
    pressed_->dragged = true;
    if (!zoom_) return;
    const frame_place& place = drawn_place_;
    // The view moves against the pointer: ten cells right, with 640 pixels over 80 columns, give
    // -10 * 640 / 2 / 80 = -40 pixels, which doubled fill ten cells.
    const int dx =
        (pressed_->column - report.column) * drawn_.width / zoom_factor / std::max(place.columns, 1);
    const int dy = (pressed_->row - report.row) * drawn_.height / zoom_factor / std::max(place.rows, 1);
    const zoom_view moved = zoom_moved(drawn_, pressed_->view, dx, dy);
    if (moved == *zoom_) return;
    zoom_ = moved;
    zoom_changed_ = true;
}

void terminal_monitor::release() {
    // Makes a second release do nothing, as when the destructor follows an earlier one.
    if (!on_alternate_screen_) return;
    std::string frame;
    if (mouse_on_) frame += mouse_reports_off;
    mouse_on_ = false;
    if (graphics_ == terminal_graphics::kitty) append_kitty_removal(frame);
    frame += show_cursor;
    frame += leave_alternate_screen;
    port_->write(frame);
    on_alternate_screen_ = false;
    drawn_ = {};
}

void terminal_monitor::draw(const picture& shown) {
    std::string frame;
    // Asked once, so that the place, the status row and drawn_size_ agree even if the window
    // changes meanwhile.
    const terminal_size size = port_->size();
    if (!on_alternate_screen_) {
        frame += enter_alternate_screen;
        frame += hide_cursor;
        frame += erase_screen;
    } else if (size != drawn_size_) {
        // A new size can move or shrink the picture, so what the old frame left must go; at the
        // same size the new frame is written over it.
        if (graphics_ == terminal_graphics::kitty) append_kitty_removal(frame);
        frame += erase_screen;
    }
    const frame_place place = place_for(size);
    encode(zoom_ ? zoomed(shown, *zoom_) : shown, place, frame);
    append_status(place, size, frame);
    port_->write(frame);
    on_alternate_screen_ = true;
    // The whole picture is kept, not the zoomed part, since refresh zooms it anew and click
    // measures in its pixels.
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
    // A picture from row 1 over 22 of 24 rows puts the line in row 23; over all 24 it would be row
    // 25, so row 24 is used.
    const int below = place.row + place.rows;
    append_cursor_move(below <= size.rows ? below : size.rows, 1, frame);
    frame += erase_line;
    frame += dim;
    std::string status = status_;
    // Added here and not to status_, so that show_view compares the view's words alone.
    if (zoom_) status += std::string(status_separator) + "zoom " + std::to_string(zoom_factor) + "×";
    frame += fitted_status(status, size.columns);
    frame += undim;
}

}  // namespace platform
