// The window monitor's SDL2 code is a module of its own, loaded only when a window is asked
// for, so that the terminal's and the headless runs map none of SDL2's libraries. Program
// and module meet only through this interface, in C's types alone: the program links its
// own C++ runtime in and the module uses the shared one, so no C++ object may pass between
// them (an allocation freed, a string built or an exception thrown by the other runtime).
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {

struct dvipeek_window;  // the module's own

// The card's picture: height rows of (width + 7) / 8 bytes, the leftmost pixel in the top
// bit, 1 lit; 0 by 0 while the display is off.
struct dvipeek_window_picture {
    int width;
    int height;
    const uint8_t* bits;
};

enum dvipeek_window_event_kind { dvipeek_window_nothing, dvipeek_window_key, dvipeek_window_break };

struct dvipeek_window_event {
    int kind;      // a dvipeek_window_event_kind
    uint16_t key;  // a DOS key code, for dvipeek_window_key
};

struct dvipeek_window_interface {
    uint32_t version;  // dvipeek_window_interface_version as the module was built
    // The window open, black and titled (UTF-8), lit pixels to be in the phosphor's colour
    // (0xRRGGBB); or NULL and what went wrong in error, cut to error_size bytes with its NUL.
    dvipeek_window* (*open)(const char* title, uint32_t phosphor, char* error, size_t error_size);
    // Shows the picture, which the module copies; it redraws from its copy.
    void (*present)(dvipeek_window* window, const dvipeek_window_picture* shown);
    // What was typed or done to the window since, one at a time: a key, a break (Ctrl-C or
    // the close button), or nothing once there is nothing more. Also redraws the window
    // where it was uncovered or resized.
    dvipeek_window_event (*poll)(dvipeek_window* window);
    void (*set_title)(dvipeek_window* window, const char* utf8);
    void (*close)(dvipeek_window* window);
};

using dvipeek_window_entry_fn = const dvipeek_window_interface* (*)();
}

// The module's one exported symbol, a dvipeek_window_entry_fn.
inline constexpr const char* dvipeek_window_entry_name = "dvipeek_window_entry";
// Raised whenever the interface changes, so that a module of another build is refused.
inline constexpr uint32_t dvipeek_window_interface_version = 1;
