// The control sequences the terminal monitor sends (ECMA-48 and the xterm extensions
// that terminals now share).
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view enter_alternate_screen = "\x1b[?1049h";  // saves the cursor too
inline constexpr std::string_view leave_alternate_screen = "\x1b[?1049l";
inline constexpr std::string_view hide_cursor = "\x1b[?25l";
inline constexpr std::string_view show_cursor = "\x1b[?25h";
inline constexpr std::string_view erase_screen = "\x1b[H\x1b[2J";
inline constexpr std::string_view primary_attributes_query = "\x1b[c";  // DA1
// Reports of presses, releases, the wheel and motion with a button down (1002), in SGR's
// decimal form (1006), which has no limit on the coordinates and tells which button came up.
inline constexpr std::string_view mouse_reports_on = "\x1b[?1002h\x1b[?1006h";
inline constexpr std::string_view mouse_reports_off = "\x1b[?1006l\x1b[?1002l";

// Moves the cursor to a 1-based row and column.
inline void append_cursor_move(int row, int column, std::string& out) {
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(column);
    out += 'H';
}

}  // namespace platform
