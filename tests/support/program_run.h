// Runs the whole previewer in this process on a test machine: start-up, then the command
// loop until the program ends; and reads the band pictures back from its frames.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/test_machine.h"

namespace test_support {

// Runs dvipeek with the arguments (the program name is added) and returns the exit status.
inline int run_program(test_machine& m, const std::vector<std::string>& args) {
    return scripted::run_previewer(m, args);
}

bool frame_lit(const std::vector<std::uint8_t>& frame, int x, int y);
// The first screen row holding a lit pixel, -1 for a blank frame.
int first_lit_row(const std::vector<std::uint8_t>& frame);
// Lit pixels in a row of the frame.
int lit_in_row(const std::vector<std::uint8_t>& frame, int y);

// DVI units of whole pixels with TeX's units.
inline constexpr std::int32_t h_unit = 39469;
inline constexpr std::int32_t v_unit = 65782;

}  // namespace test_support
