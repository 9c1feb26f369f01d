/*
 * Holds the card's state behind its ports: writes set the controller or mode registers, and
 * shown() decodes display memory with whatever they hold at that moment. An index write must
 * precede the data write it applies to.
 */
#include "platform/card/hercules_card.h"

#include <iterator>

#include "platform/card/decode_picture.h"

namespace platform {

hercules_card::hercules_card() {
    for (std::size_t r = 0; r < std::size(crtc_monochrome_text); ++r) {
        crtc_.select(static_cast<std::uint8_t>(r));
        crtc_.write(crtc_monochrome_text[r]);
    }
    crtc_.select(0);
    // Only the first page gets blank cells; the second keeps its zero bytes.
    for (std::size_t at = 0; at < page_size; at += 2) {
        memory_[at] = ' ';
        memory_[at + 1] = attribute_normal;
    }
}

void hercules_card::port_out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case crtc_index_port: crtc_.select(value); break;
        case crtc_data_port: crtc_.write(value); break;
        case mode_port: mode_.mode_control = value; break;
        case config_port: mode_.configuration = value; break;
        default: break;
    }
}

std::uint8_t hercules_card::port_in(std::uint16_t port) { return port == status_port ? status() : open_bus; }

std::uint8_t hercules_card::status() {
    const auto& r = crtc_.registers();
    const int sync_start = vertical_sync_start(r);
    const bool in_sync = scan_line_ >= sync_start && scan_line_ < sync_start + vertical_sync_lines;
    // Moves on after the sync test, so a program polling the port sees sync begin and end. The
    // modulo also brings the line back in range when the registers shorten the frame.
    scan_line_ = (scan_line_ + 1) % frame_scan_lines(r);
    return in_sync ? 0 : status_not_vertical_sync;
}

picture hercules_card::shown() const { return decode_picture(memory_.data(), crtc_.registers(), mode_); }

}  // namespace platform
