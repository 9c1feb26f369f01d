// The command loop: every DVI command of the pages, one at a time.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int dvi_stack_size = 100;

struct dvi_stack_entry {
    std::int32_t h, v, w, x, y, z;
    std::int16_t hh, vv;
};

struct interpreter_state {
    std::int32_t w = 0, x = 0, y = 0, z = 0;  // the spacing registers
    std::array<dvi_stack_entry, dvi_stack_size> dvi_stack{};
    std::int16_t stack_depth = 0;
    std::int16_t count0 = 0;
    std::int32_t bop_pos = -1;  // -1 until the first bop
    bool page_shown = true;
};
extern interpreter_state interpreter;

// Carries out the command read (0 to 255, or -1 at the end of the file).
void do_command(std::int32_t command);
// Reads and carries out commands until the program ends.
[[noreturn]] void command_loop();
