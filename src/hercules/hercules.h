// The Hercules Graphics Card, programmed through its ports and its display memory.
#pragma once

#include <cstdint>

#include "platform/card/hercules_data_sheet.h"

// The data sheet's names the adapter uses as they are.
using platform::bank_size;
using platform::config_port;
using platform::crtc_data_port;
using platform::crtc_index_port;
using platform::mode_port;
using platform::page_size;
using platform::status_port;

// Mode control values: page 0 shown throughout.
inline constexpr std::uint8_t mode_graphics_off = platform::mode_graphics;  // display off
inline constexpr std::uint8_t mode_graphics_on = platform::mode_graphics | platform::mode_video_enable;
inline constexpr std::uint8_t mode_text_off = 0;  // display off
inline constexpr std::uint8_t mode_text_on = platform::mode_video_enable | platform::mode_blink;

// Configuration values: graphics allowed and page 1 enabled, or neither.
inline constexpr std::uint8_t config_graphics =
    platform::config_allow_graphics | platform::config_enable_page_1;
inline constexpr std::uint8_t config_text = 0;

inline constexpr int screen_width = 720;
inline constexpr int screen_height = 348;
inline constexpr int bytes_per_line = 90;

extern const std::uint8_t crtc_graphics[12];
inline constexpr const std::uint8_t (&crtc_text)[12] = platform::crtc_monochrome_text;

struct hercules_state {
    std::uint8_t* memory = nullptr;  // the machine's display memory, fetched on first use
};
extern hercules_state hercules;

// The machine's display memory; asked for once, as the pointer stays valid, so that a
// pixel costs no call.
std::uint8_t* herc_fetch_memory();
inline std::uint8_t* herc_memory() {
    return hercules.memory != nullptr ? hercules.memory : herc_fetch_memory();
}

int herc_detect();
void herc_graphics();
void herc_text();
void herc_clear();
void herc_screen_off();
void herc_show_page();
void herc_clear_page(int page);

// Byte offset of pixel (x, y) of the screen within a page. Worked out unsigned, which
// costs a shift where a signed division by 4 or 8 costs several steps.
constexpr int herc_offset(int x, int y) {
    const auto column = static_cast<unsigned>(x);
    const auto row = static_cast<unsigned>(y);
    return static_cast<int>((row % 4) * bank_size + (row / 4) * bytes_per_line + column / 8);
}

// One read-modify-write of page 0 per pixel; pixels off the screen are dropped.
inline void herc_plot(std::uint16_t x, std::uint16_t y, int on) {
    if (y > screen_height - 1 || x > screen_width - 1) return;
    std::uint8_t* byte = herc_memory() + herc_offset(x, y);
    const auto mask = static_cast<std::uint8_t>(1u << (7 - (x % 8)));
    *byte = on ? static_cast<std::uint8_t>(*byte | mask) : static_cast<std::uint8_t>(*byte & ~mask);
}

// Plots a block of pixels that lies wholly on the screen: pixel (x + i, y + r), for i
// below count and r below rows, is set or cleared as bit first + i of row r of bits is
// (rows of stride bytes, leftmost pixel in the top bit). Each row is shifted to the
// screen's bit offset once and merged into display memory a byte at a time, under a mask
// of the block's columns in that byte: the pixels of the block take the bitmap's values,
// those around it keep theirs, and the memory ends as herc_plot pixel by pixel leaves it,
// which is the tests' reference.
// Bytes from the start of each row of bits on are read as one word, those past the
// bitmap's end too: plot_read_ahead of them must be readable.
void herc_plot_block(int x, int y, int rows, const std::uint8_t* bits, int stride, int first, int count);
inline constexpr int plot_read_ahead = 8;

// Lights every pixel of a block that lies wholly on the screen: count pixels from (x, y)
// on in each of rows rows, a display byte at a time, as herc_plot (x, y, 1) does pixel by
// pixel.
void herc_fill_block(int x, int y, int rows, int count);
