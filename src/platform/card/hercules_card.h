// The emulated Hercules Graphics Card: a 6845 controller, the mode control and
// configuration registers, the status port and 64 KB of display memory in two pages.
#pragma once

#include <array>
#include <cstdint>

#include "platform/card/crtc_6845.h"
#include "platform/card/hercules_data_sheet.h"
#include "platform/card/picture.h"

namespace platform {

struct card_mode {
    std::uint8_t mode_control = mode_video_enable | mode_blink;  // as the BIOS leaves it
    std::uint8_t configuration = 0;
    // The graphics bit counts only where the configuration allows graphics.
    bool shows_graphics() const {
        return (mode_control & mode_graphics) && (configuration & config_allow_graphics);
    }
    bool operator==(const card_mode&) const = default;
};

using display_memory_image = std::array<std::uint8_t, display_memory_size>;

class hercules_card {
public:
    // In 80x25 text mode with the display on and a blank screen, as the BIOS leaves a
    // monochrome card.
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
