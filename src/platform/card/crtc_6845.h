// The Motorola 6845 CRT controller as the card carries it: an index register selecting
// one of its registers, each register as wide as the chip makes it, and the raster
// geometry that follows from them.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// Register indices, named as the 6845 data sheet names them.
enum crtc_register : std::uint8_t {
    r0_horizontal_total = 0,
    r1_horizontal_displayed = 1,
    r2_horizontal_sync_position = 2,
    r3_sync_width = 3,
    r4_vertical_total = 4,
    r5_vertical_total_adjust = 5,
    r6_vertical_displayed = 6,
    r7_vertical_sync_position = 7,
    r8_interlace_mode = 8,
    r9_max_scan_line_address = 9,
    r10_cursor_start = 10,
    r11_cursor_end = 11,
    r12_start_address_high = 12,
    r13_start_address_low = 13,
    r14_cursor_high = 14,
    r15_cursor_low = 15,
    r16_light_pen_high = 16,
    r17_light_pen_low = 17,
};
inline constexpr int crtc_register_count = 18;

// The vertical sync pulse of the 6845 lasts 16 scan lines whatever R3 holds.
inline constexpr int vertical_sync_lines = 16;

using crtc_registers = std::array<std::uint8_t, crtc_register_count>;

class crtc_6845 {
public:
    void select(std::uint8_t index);
    // Writes the selected register, cut to its width; the light pen registers and the
    // indices past them take no writes.
    void write(std::uint8_t value);

    const crtc_registers& registers() const { return registers_; }

private:
    crtc_registers registers_{};
    std::uint8_t index_ = 0;
};

// Geometry derived from the registers, in character clocks and scan lines.
int scan_lines_per_row(const crtc_registers& r);
int displayed_scan_lines(const crtc_registers& r);
int frame_scan_lines(const crtc_registers& r);
int vertical_sync_start(const crtc_registers& r);
std::uint16_t start_address(const crtc_registers& r);

}  // namespace platform
