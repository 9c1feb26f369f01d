// Text for the terminal that came from outside (names in a file, settings): its control
// characters, which could set the title, move the cursor or forge lines, shown as '?'.
#pragma once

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

}  // namespace platform
