// The whole of dvipeek-fonts: the command line read, the fonts of each DVI file listed
// with their state, the missing ones made on request; returns the exit status.
#pragma once

#include <ostream>

namespace dvipeek_fonts {

inline constexpr int all_fonts_present = 0;
inline constexpr int fonts_missing = 1;
inline constexpr int trouble = 2;  // a usage error, or a DVI file that cannot be read

int run_fonts_tool(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace dvipeek_fonts
