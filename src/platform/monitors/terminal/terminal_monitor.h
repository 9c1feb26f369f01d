// The terminal as a monitor: graphics mode on the alternate screen with the cursor hidden,
// the picture fitted at 4:3 and drawn in Sixel, kitty graphics, braille or block octants;
// text mode, and every end, give the screen back as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/monitors/monitor.h"
#include "platform/monitors/terminal/dot_grid.h"
#include "platform/monitors/terminal/frame_fit.h"
#include "platform/monitors/terminal/graphics_choice.h"
#include "platform/monitors/terminal/zoom.h"

namespace platform {

// The terminal behind the monitor: its size and settings stay on the other side of this,
// so that the monitor's output can be tested as bytes.
class terminal_port {
public:
    virtual ~terminal_port() = default;
    virtual terminal_size size() = 0;
    // True once after each change of the window's size.
    virtual bool take_resize() = 0;
    // Sends one frame in one write.
    virtual void write(std::string_view frame) = 0;
};

class terminal_monitor final : public monitor {
public:
    // mouse: the terminal's mouse is the monitor's while keys are read (standard input is
    // that terminal): a left click zooms in about the point, the next out, a drag moves
    // the zoomed view, the wheel gives the Up and Down arrows.
    terminal_monitor(terminal_graphics graphics, std::unique_ptr<terminal_port> port, bool mouse = false);
    ~terminal_monitor() override;

    std::string present(const picture& shown) override;
    // The status line, dimmed, in the first row under the picture, or in the last row
    // when the picture leaves none; drawn with the next picture.
    void show_view(const view_hint& view) override;
    void redraw_status() override;
    void refresh() override;
    void suspend() override { release(); }
    void release() override;
    void reading_keys(bool reading) override;
    std::optional<std::uint16_t> take_mouse(const mouse_report& report) override;

    terminal_graphics graphics() const { return graphics_; }

private:
    // A left button's press, for telling a click from a drag.
    struct press {
        int column, row;
        zoom_view view;  // as the press found it
        bool dragged;
    };

    void draw(const picture& shown);
    void click(const mouse_report& report);
    void drag(const mouse_report& report);
    frame_place place_for(const terminal_size& size) const;
    void encode(const picture& shown, const frame_place& place, std::string& frame);
    void append_status(const frame_place& place, const terminal_size& size, std::string& frame);

    terminal_graphics graphics_;
    std::unique_ptr<terminal_port> port_;
    bool on_alternate_screen_ = false;
    picture drawn_;
    terminal_size drawn_size_;
    dot_grid dots_;
    frame_place drawn_place_;
    std::string status_;         // empty while none is told
    bool status_shown_ = false;  // status_ is on the screen as it stands
    bool mouse_wanted_;
    bool mouse_on_ = false;          // the terminal sends mouse reports
    std::optional<zoom_view> zoom_;  // none: the whole picture
    std::optional<press> pressed_;   // the left button is down
    bool zoom_changed_ = false;      // to be drawn at the next refresh
};

}  // namespace platform
