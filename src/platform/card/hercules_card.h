// The emulated Hercules Graphics Card: a 6845 controller, the mode control and
// configuration registers, the status port and 64 KB of display memory in two pages.
#pragma once

#include <array>
#include <cstdint>

#include "platform/card/crtc_6845.h"
#include "platform/card/picture.h"
#include "platform/machine.h"

namespace platform {

// Ports of the card.
inline constexpr std::uint16_t card_crtc_index_port = 0x3B4;
inline constexpr std::uint16_t card_crtc_data_port = 0x3B5;
inline constexpr std::uint16_t card_mode_port = 0x3B8;
inline constexpr std::uint16_t card_status_port = 0x3BA;
inline constexpr std::uint16_t card_config_port = 0x3BF;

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

inline constexpr int card_page_size = 32768;
inline constexpr int card_bank_size = 8192;  // one bank per scan line of a character row

struct card_mode {
    std::uint8_t mode_control = mode_video_enable | mode_blink;  // as the BIOS leaves it
    std::uint8_t configuration = 0;
    bool operator==(const card_mode&) const = default;
};

using display_memory_image = std::array<std::uint8_t, display_memory_size>;

class hercules_card {
public:
    // In 80x25 text mode with the display on, as the BIOS leaves a monochrome card.
    hercules_card();

    void port_out(std::uint16_t port, std::uint8_t value);
    // A read of the status port takes the time of one scan line.
    std::uint8_t port_in(std::uint16_t port);

    std::uint8_t* memory() { return memory_.data(); }
    const crtc_6845& crtc() const { return crtc_; }
    card_mode mode() const { return mode_; }
    picture shown() const;

private:
    std::uint8_t status();

    crtc_6845 crtc_;
    card_mode mode_;
    int scan_line_ = 0;  // where the beam is in the frame
    display_memory_image memory_{};
};

}  // namespace platform
