// An X server of the test's own (Xvfb), and what a person does to a window on it: find
// it, type into it, resize or close it, look at it (a screenshot by xwd).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e/monitor_tools.h"

namespace test_support {

class xvfb_display {
public:
    xvfb_display();
    bool started() const { return started_; }
    // ":n", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    scratch_directory dir_;
    std::string name_;
    std::unique_ptr<background_process> server_;
    bool started_ = false;
};

struct rgb_picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
    std::string error;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class x_window {
public:
    x_window(const xvfb_display& display, std::string id) : display_(display), id_(std::move(id)) {}
    // The first visible window of this exact name (title), or of this class (WM_CLASS: a
    // program's windows whatever their titles), when it appears; none once given_up says
    // so (the program that would open it has ended).
    enum class named { title, class_name };
    static std::unique_ptr<x_window> find(const xvfb_display& display, const std::string& name,
                                          const std::function<bool()>& given_up = {}, named by = named::title);

    // Keys as xdotool names them: "Return", "Right", "q", "BackSpace".
    void press(const std::string& key) const;
    // One step of the mouse wheel over the window: button 5 (towards the reader) or 4.
    void wheel(bool down) const;
    // The left button pressed with the pointer there (in the window), the pointer moved
    // with it held, and let go.
    void press_button_at(int x, int y) const;
    void move_pointer_to(int x, int y) const;
    void release_button() const;
    // One step of the wheel where the pointer stands.
    void wheel_in_place(bool down) const;
    void resize(int width, int height) const;
    // Whether python3-xlib, which asks windows to close, is there.
    static bool can_ask_to_close();
    // What the close button asks of the program (WM_DELETE_WINDOW), carried out by the
    // server; false if it could not be, or the server answered with an error.
    bool ask_to_close() const;
    rgb_picture screenshot() const;
    std::string title() const;

private:
    process_run x_tool(std::vector<std::string> argv) const;
    const xvfb_display& display_;
    std::string id_;
};

// The XWD file format that xwd writes: 32-bit ZPixmap, either byte order.
rgb_picture decode_xwd(const std::string& bytes);

}  // namespace test_support
