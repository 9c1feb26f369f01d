#include "hercules/hercules.h"

#include "platform/machine.h"

// 6845 registers 0 to 11: horizontal total, horizontal displayed, horizontal sync position,
// sync width, vertical total, vertical total adjust, vertical displayed, vertical sync
// position, interlace mode, maximum scan line address, cursor start, cursor end.
const std::uint8_t crtc_graphics[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                        0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
const std::uint8_t crtc_text[12] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                    0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

hercules_state hercules;

namespace {

constexpr std::uint16_t equipment_video_bits = 0x30;  // bits 4 and 5: initial video mode
constexpr std::uint16_t equipment_monochrome = 0x30;  // both set: 80x25 monochrome
constexpr int status_reads = 4096;
constexpr std::uint8_t status_retrace = 0x80;

void write_crtc(const std::uint8_t (&table)[12]) {
    auto& m = platform::machine();
    for (int r = 0; r < 12; ++r) {
        m.port_out(crtc_index_port, static_cast<std::uint8_t>(r));
        m.port_out(crtc_data_port, table[r]);
    }
}

void fill_words(std::uint8_t* page, std::uint8_t low, std::uint8_t high) {
    for (int offset = 0; offset < page_size; offset += 2) {
        page[offset] = low;
        page[offset + 1] = high;
    }
}

}  // namespace

std::uint8_t* herc_memory() {
    if (hercules.memory == nullptr) hercules.memory = platform::machine().display_memory();
    return hercules.memory;
}

int herc_detect() {
    auto& m = platform::machine();
    if ((m.bios_equipment() & equipment_video_bits) != equipment_monochrome) return 0;
    for (int i = 0; i < status_reads; ++i) {
        if (m.port_in(status_port) & status_retrace) return 1;
    }
    return 0;
}

void herc_screen_off() { platform::machine().port_out(mode_port, mode_graphics_off); }

void herc_show_page() { platform::machine().port_out(mode_port, mode_graphics_on); }

void herc_clear_page(int page) {
    if (page == 0) herc_screen_off();
    fill_words(herc_memory() + page * page_size, 0, 0);
    if (page == 0) herc_show_page();
}

void herc_clear() { herc_clear_page(0); }

void herc_graphics() {
    auto& m = platform::machine();
    m.port_out(config_port, config_graphics);
    herc_screen_off();
    write_crtc(crtc_graphics);
    herc_clear_page(0);
    herc_clear_page(1);
}

void herc_text() {
    auto& m = platform::machine();
    m.port_out(config_port, config_text);
    m.port_out(mode_port, mode_text_off);
    write_crtc(crtc_text);
    fill_words(herc_memory(), 0x00, 0x07);  // character 00h, attribute 07h in every cell
    m.port_out(mode_port, mode_text_on);
}
