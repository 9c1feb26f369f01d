// The Hercules Graphics Card as its data sheet gives it: ports, register bits, the layout
// of display memory, the 6845 values of monochrome text, and what the BIOS reports of it.
// The card and the adapter that programs it both take their values from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Ports.
inline constexpr std::uint16_t crtc_index_port = 0x3B4;  // 6845 register index
inline constexpr std::uint16_t crtc_data_port = 0x3B5;   // 6845 data for that register
inline constexpr std::uint16_t mode_port = 0x3B8;        // mode control
inline constexpr std::uint16_t status_port = 0x3BA;      // status
inline constexpr std::uint16_t config_port = 0x3BF;      // configuration

// A port that no device answers: an open bus reads all ones.
inline constexpr std::uint8_t open_bus = 0xFF;

// Mode control register (3B8h).
inline constexpr std::uint8_t mode_graphics = 0x02;      // graphics, if configuration allows it
inline constexpr std::uint8_t mode_video_enable = 0x08;  // display on
inline constexpr std::uint8_t mode_blink = 0x20;         // text attribute bit 7 blinks
inline constexpr std::uint8_t mode_page_1 = 0x80;        // show page 1 (B800h)

// Configuration register (3BFh).
inline constexpr std::uint8_t config_allow_graphics = 0x01;
inline constexpr std::uint8_t config_enable_page_1 = 0x02;

// Status register (3BAh): bit 7 is low while the controller's vertical sync runs.
inline constexpr std::uint8_t status_not_vertical_sync = 0x80;

// The text screen: cells of a character code and an attribute byte, 80x25 of them.
inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;

// Text attribute byte (monochrome): 07h normal, 70h reverse, 01h underlined, 00h not
// shown, whatever bit 3 (bright) and bit 7 (blinking, or a bright background) add.
inline constexpr std::uint8_t attribute_normal = 0x07;
inline constexpr std::uint8_t attribute_colours = 0x77;  // the bits that choose the lit dots
inline constexpr std::uint8_t attribute_reverse = 0x70;
inline constexpr std::uint8_t attribute_foreground = 0x07;
inline constexpr std::uint8_t attribute_underline = 0x01;

// Cursor start register (R10): bits 5 and 6 = 01b turn the cursor off.
inline constexpr std::uint8_t cursor_blink_bits = 0x60;
inline constexpr std::uint8_t cursor_off = 0x20;

// Display memory: two pages of four banks, one bank per scan line of a character row.
inline constexpr int page_size = 32768;
inline constexpr int bank_size = 8192;
inline constexpr std::size_t display_memory_size = 2 * page_size;  // pages B000h and B800h

// 6845 registers 0 to 11 for 80x25 monochrome text, 14 scan lines a row, as the BIOS
// programs them: horizontal total, horizontal displayed, horizontal sync position, sync
// width, vertical total, vertical total adjust, vertical displayed, vertical sync position,
// interlace mode, maximum scan line address, cursor start, cursor end.
inline constexpr std::uint8_t crtc_monochrome_text[12] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                                          0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

// The BIOS equipment word (interrupt 11h): bits 4 and 5 give the initial video mode.
inline constexpr std::uint16_t equipment_video_bits = 0x30;
inline constexpr std::uint16_t equipment_monochrome = 0x30;  // 80x25 monochrome
inline constexpr std::uint16_t equipment_colour = 0x20;      // 80x25 colour

}  // namespace platform
