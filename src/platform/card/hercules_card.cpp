#include "platform/card/hercules_card.h"

#include "platform/card/decode_picture.h"

namespace platform {

namespace {

constexpr std::uint8_t no_device = 0xFF;  // an open bus reads all ones

// What the BIOS programs into the 6845 for 80x25 monochrome text: 14 scan lines a row.
constexpr std::array<std::uint8_t, 12> bios_monochrome_crtc = {
    0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

}  // namespace

hercules_card::hercules_card() {
    for (std::size_t r = 0; r < bios_monochrome_crtc.size(); ++r) {
        crtc_.select(static_cast<std::uint8_t>(r));
        crtc_.write(bios_monochrome_crtc[r]);
    }
    crtc_.select(0);
}

void hercules_card::port_out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case card_crtc_index_port: crtc_.select(value); break;
    case card_crtc_data_port: crtc_.write(value); break;
    case card_mode_port: mode_.mode_control = value; break;
    case card_config_port: mode_.configuration = value; break;
    default: break;
    }
}

std::uint8_t hercules_card::port_in(std::uint16_t port) {
    return port == card_status_port ? status() : no_device;
}

std::uint8_t hercules_card::status() {
    const auto& r = crtc_.registers();
    const int sync_start = vertical_sync_start(r);
    const bool in_sync = scan_line_ >= sync_start && scan_line_ < sync_start + vertical_sync_lines;
    scan_line_ = (scan_line_ + 1) % frame_scan_lines(r);
    return in_sync ? 0 : status_not_vertical_sync;
}

picture hercules_card::shown() const { return decode_picture(memory_.data(), crtc_.registers(), mode_); }

}  // namespace platform
