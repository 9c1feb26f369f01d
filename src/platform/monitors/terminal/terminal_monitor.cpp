#include "platform/monitors/terminal/terminal_monitor.h"

#include "platform/monitors/terminal/braille.h"
#include "platform/monitors/terminal/escape_sequences.h"
#include "platform/monitors/terminal/kitty.h"
#include "platform/monitors/terminal/octant.h"
#include "platform/monitors/terminal/sixel.h"

namespace platform {

terminal_monitor::terminal_monitor(terminal_graphics graphics, std::unique_ptr<terminal_port> port)
    : graphics_(graphics), port_(std::move(port)) {}

terminal_monitor::~terminal_monitor() { release(); }

std::string terminal_monitor::present(const picture& shown) {
    if (!shown.graphics()) {  // the console's own text is on the terminal already
        release();
        return {};
    }
    const bool resized = port_->take_resize();
    if (on_alternate_screen_ && !resized && shown == drawn_) return {};
    draw(shown);
    return {};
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
    encode(shown, size, frame);
    port_->write(frame);
    on_alternate_screen_ = true;
    drawn_ = shown;
    drawn_size_ = size;
}

void terminal_monitor::encode(const picture& shown, const terminal_size& size, std::string& frame) {
    switch (graphics_) {
    case terminal_graphics::braille:
        encode_braille(shown, fit_dot_cells(size), dots_, frame);
        break;
    case terminal_graphics::octant:
        encode_octant(shown, fit_dot_cells(size), dots_, frame);
        break;
    case terminal_graphics::sixel:
        encode_sixel(shown, fit_pixels(size), frame);
        break;
    case terminal_graphics::kitty:
        encode_kitty(shown, fit_cells(size), frame);
        break;
    }
}

}  // namespace platform
