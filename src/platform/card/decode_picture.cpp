#include "platform/card/decode_picture.h"

#include <cstring>

namespace platform {

namespace {

constexpr int pixels_per_clock = 16;  // two bytes fetched per character clock
constexpr int bytes_per_clock = 2;
constexpr int address_mask = bank_size - 1;  // MA0..MA11 address a bank by words
constexpr int bank_select_mask = 3;          // RA0 and RA1 choose the bank

int shown_page(card_mode mode) {
    return (mode.mode_control & mode_page_1) && (mode.configuration & config_enable_page_1) ? 1 : 0;
}

void fetch_scan_line(const std::uint8_t* bank, int row_address, int clocks, std::uint8_t* out) {
    // A line that does not wrap round the end of the bank is one run of bytes, as it is
    // in the picture the program draws.
    const int start = (row_address * bytes_per_clock) & address_mask;
    if (start + clocks * bytes_per_clock <= bank_size) {
        std::memcpy(out, bank + start, static_cast<std::size_t>(clocks * bytes_per_clock));
        return;
    }
    for (int clock = 0; clock < clocks; ++clock) {
        const int at = ((row_address + clock) * bytes_per_clock) & address_mask;
        out[clock * bytes_per_clock] = bank[at];
        out[clock * bytes_per_clock + 1] = bank[at + 1];
    }
}

picture decode_graphics(const std::uint8_t* page, const crtc_registers& r) {
    const int clocks = r[r1_horizontal_displayed];
    const int rows = r[r6_vertical_displayed];
    const int lines = scan_lines_per_row(r);
    picture shown;
    shown.width = clocks * pixels_per_clock;
    shown.height = displayed_scan_lines(r);
    shown.bits.resize(static_cast<std::size_t>(shown.height) * shown.stride());
    std::uint8_t* out = shown.bits.data();
    for (int row = 0; row < rows; ++row) {
        const int row_address = start_address(r) + row * clocks;
        for (int line = 0; line < lines; ++line) {
            const std::uint8_t* bank = page + (line & bank_select_mask) * bank_size;
            fetch_scan_line(bank, row_address, clocks, out);
            out += shown.stride();
        }
    }
    return shown;
}

}  // namespace

picture decode_picture(const std::uint8_t* memory, const crtc_registers& r, card_mode mode,
                       const character_generator& font) {
    if (!(mode.mode_control & mode_video_enable)) return {};
    const std::uint8_t* page = memory + shown_page(mode) * page_size;
    return mode.shows_graphics() ? decode_graphics(page, r) : decode_text(page, r, font);
}

}  // namespace platform
