#include "platform/card/crtc_6845.h"

namespace platform {

namespace {

constexpr std::uint8_t index_mask = 0x1F;  // the address register holds 5 bits

// The bits each register keeps; the light pen registers are read-only.
constexpr crtc_registers register_masks = {
    0xFF,  // R0 horizontal total
    0xFF,  // R1 horizontal displayed
    0xFF,  // R2 horizontal sync position
    0x0F,  // R3 sync width (horizontal; the vertical pulse is fixed)
    0x7F,  // R4 vertical total
    0x1F,  // R5 vertical total adjust
    0x7F,  // R6 vertical displayed
    0x7F,  // R7 vertical sync position
    0x03,  // R8 interlace mode
    0x1F,  // R9 maximum scan line address
    0x7F,  // R10 cursor start (and blink mode)
    0x1F,  // R11 cursor end
    0x3F,  // R12 start address high
    0xFF,  // R13 start address low
    0x3F,  // R14 cursor high
    0xFF,  // R15 cursor low
    0x00,  // R16 light pen high
    0x00,  // R17 light pen low
};

}  // namespace

void crtc_6845::select(std::uint8_t index) { index_ = index & index_mask; }

void crtc_6845::write(std::uint8_t value) {
    if (index_ >= crtc_register_count) return;
    const std::uint8_t mask = register_masks[index_];
    if (mask == 0) return;
    registers_[index_] = value & mask;
}

int scan_lines_per_row(const crtc_registers& r) { return r[r9_max_scan_line_address] + 1; }

int displayed_scan_lines(const crtc_registers& r) { return r[r6_vertical_displayed] * scan_lines_per_row(r); }

int frame_scan_lines(const crtc_registers& r) {
    return (r[r4_vertical_total] + 1) * scan_lines_per_row(r) + r[r5_vertical_total_adjust];
}

int vertical_sync_start(const crtc_registers& r) {
    return r[r7_vertical_sync_position] * scan_lines_per_row(r);
}

std::uint16_t start_address(const crtc_registers& r) {
    return static_cast<std::uint16_t>(r[r12_start_address_high] << 8 | r[r13_start_address_low]);
}

}  // namespace platform
