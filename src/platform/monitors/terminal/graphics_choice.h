// Which of its outputs the terminal monitor uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace platform {

enum class terminal_graphics { braille, octant, sixel, kitty };

// Whether the terminal draws the picture's pixels itself, rather than characters that
// stand for them.
inline bool draws_pixels(terminal_graphics graphics) {
    return graphics == terminal_graphics::sixel || graphics == terminal_graphics::kitty;
}

// What the environment says about the terminal; unset variables are empty.
struct terminal_identity {
    std::string override_choice;  // DVIPEEK_TERMINAL_GRAPHICS
    std::string term;             // TERM
    std::string term_program;     // TERM_PROGRAM
    std::string kitty_window_id;  // KITTY_WINDOW_ID
    std::string tmux;             // TMUX
    std::string screen_session;   // STY
};

terminal_identity identity_from(const environment_lookup& environment);

// A DVIPEEK_TERMINAL_GRAPHICS value; none for a word that names no output.
std::optional<terminal_graphics> graphics_named(std::string_view name);

// The choice made before asking the terminal anything: the override, braille inside
// screen, kitty where the terminal is known to draw it; none when the answer to the
// primary device attributes query decides between Sixel and braille.
std::optional<terminal_graphics> graphics_without_query(const terminal_identity& identity);

// Sixel when the reply to the primary device attributes query ("ESC [ ? 62 ; 4 ; ... c")
// lists attribute 4; tmux answers for itself and lists it only when it passes Sixel on.
terminal_graphics graphics_from_attributes(std::string_view reply);

}  // namespace platform
