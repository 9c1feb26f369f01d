// Text for the terminal that came from outside (names in a file, settings): its control
// characters, which could set the title, move the cursor or forge lines, shown as '?'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// C0 controls but line feed and tab, DEL, and C1 controls whether raw (80h-9Fh outside a
// UTF-8 character) or UTF-8 encoded (C2h 80h-9Fh) each become one '?'; every other byte
// stays as it is.
std::string printable(std::string_view text);
// The same for a name or a value shown within a line: line feed and tab become '?' too,
// so that it cannot start a line of its own.
std::string printable_field(std::string_view text);

// Text the machine shows in a row or a title of its own (the status row, a window's
// title, the notes on them): controls as printable_field shows them, and every other byte
// that is no part of a well-formed UTF-8 character as U+FFFD, which a title must not hold.
std::string shown_text(std::string_view text);
// The terminal columns of shown text: each character's as wcwidth gives it in a UTF-8
// locale (C.UTF-8, whatever the program's own locale); where the system has none, 2 for
// every character outside ASCII, which is never too few.
std::size_t display_width(std::string_view shown);
// The longest start of shown text, in whole characters, that takes no more than `columns`.
std::string_view cut_to_width(std::string_view shown, std::size_t columns);

}  // namespace platform
