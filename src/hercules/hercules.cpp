#include "hercules/hercules.h"

#include <algorithm>

#include "platform/machine.h"

// 6845 registers 0 to 11, in the order of platform::crtc_monochrome_text, for 720x348
// graphics.
const std::uint8_t crtc_graphics[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                        0x57, 0x57, 0x02, 0x03, 0x00, 0x00};

hercules_state hercules;

namespace {

constexpr int status_reads = 4096;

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

// Rows plotted side by side in herc_plot_block. A read-modify-write of a byte has to wait
// for the one before it to the same byte; with up to eight rows in turn it seldom does.
constexpr int rows_side_by_side = 8;

// What the rows of a block share: where they start in a line, and where the bitmap's
// bits for each byte of display memory begin.
struct block_columns {
    int first_byte;       // of a line
    int bytes;            // of a line that the block touches
    unsigned first_mask;  // the block's pixels in its first and last byte start and end here
    unsigned last_mask;
    int source_byte;  // bitmap byte (from -1) holding the bit under the first byte's top bit
    int shift;        // that bit's place in it, 0 for the top bit
    int stride;
};

block_columns columns_of(int x, int first, int count, int stride) {
    // All of them on the screen, so none is negative: unsigned division is a shift.
    const auto left = static_cast<unsigned>(x);
    const auto last = static_cast<unsigned>(x + count - 1);
    const int under_top_bit = first - static_cast<int>(left % 8);  // from -7
    const int source_byte = under_top_bit >= 0 ? under_top_bit / 8 : -1;
    return {static_cast<int>(left / 8),
            static_cast<int>(last / 8 - left / 8 + 1),
            0x80u >> (left % 8),
            0x80u >> (last % 8),
            source_byte,
            under_top_bit - 8 * source_byte,
            stride};
}

// Bytes p[0] and p[1], the first the more significant.
unsigned two_bytes_at(const std::uint8_t* p) { return (unsigned{p[0]} << 8) | p[1]; }

template <int n>
void plot_rows(std::uint8_t* page, int y, const std::uint8_t* bits, block_columns c) {
    volatile std::uint8_t* line[n];
    line[0] = page + herc_offset(0, y) + c.first_byte;
    for (int r = 1; r < n; ++r) {
        // The next scan line is in the next bank, or after the fourth back in the first.
        const bool same_row_of_banks = static_cast<unsigned>(y + r) % 4 != 0;
        line[r] = line[r - 1] + (same_row_of_banks ? bank_size : bytes_per_line - 3 * bank_size);
    }
    unsigned mask = c.first_mask;
    for (int j = 0; j < c.bytes; ++j, mask = 0x80u) {
        // The bitmap's bits under byte j lie in bytes q and q + 1 of each row, of which
        // the first is -1 at the block's start and the second past the row at its end.
        unsigned value[n];
        const int q = c.source_byte + j;
        if (q < 0) {
#pragma GCC unroll 8
            for (int r = 0; r < n; ++r) value[r] = bits[r * c.stride] >> (8 - c.shift);
        } else if (q + 1 < c.stride) {
#pragma GCC unroll 8
            for (int r = 0; r < n; ++r) {
                value[r] = (two_bytes_at(bits + r * c.stride + q) >> (8 - c.shift)) & 0xFFu;
            }
        } else {
#pragma GCC unroll 8
            for (int r = 0; r < n; ++r) {
                value[r] = (unsigned{bits[r * c.stride + q]} << c.shift) & 0xFFu;
            }
        }
        const unsigned end = j == c.bytes - 1 ? c.last_mask : 0x01u;
        for (;; mask >>= 1) {
            // Unrolled at every optimisation level: the rows are what keeps the processor busy.
#pragma GCC unroll 8
            for (int r = 0; r < n; ++r) {
                volatile std::uint8_t& byte = line[r][j];
                const unsigned old = byte;
                byte = static_cast<std::uint8_t>(old ^ ((old ^ value[r]) & mask));
            }
            if (mask == end) break;
        }
    }
}

// Lights the block's pixels of one line.
void light_line(volatile std::uint8_t* line, const block_columns c) {
    if (c.bytes == 1) {
        for (unsigned mask = c.first_mask;; mask >>= 1) {
            line[0] = static_cast<std::uint8_t>(line[0] | mask);
            if (mask == c.last_mask) break;
        }
        return;
    }
    // Bit by bit across the bytes, so that no write waits for one to the same byte.
    const int last = c.bytes - 1;
    for (unsigned mask = 0x80; mask != 0; mask >>= 1) {
        if (mask <= c.first_mask) line[0] = static_cast<std::uint8_t>(line[0] | mask);
        for (int j = 1; j < last; ++j) line[j] = static_cast<std::uint8_t>(line[j] | mask);
        if (mask >= c.last_mask) line[last] = static_cast<std::uint8_t>(line[last] | mask);
    }
}

}  // namespace

void herc_fill_block(int x, int y, int rows, int count) {
    platform::break_point();  // a page may be nothing but rules over the whole screen
    std::uint8_t* page = herc_memory();
    const block_columns c = columns_of(x, 0, count, 0);
    for (int r = 0; r < rows; ++r) light_line(page + herc_offset(0, y + r) + c.first_byte, c);
}

void herc_plot_block(int x, int y, int rows, const std::uint8_t* bits, int stride, int first, int count) {
    platform::break_point();  // or glyphs as large as the screen
    std::uint8_t* page = herc_memory();
    const block_columns c = columns_of(x, first, count, stride);
    for (int r = 0; r < rows; r += rows_side_by_side) {
        const std::uint8_t* from = bits + r * stride;
        switch (std::min(rows - r, rows_side_by_side)) {
            case 1: plot_rows<1>(page, y + r, from, c); break;
            case 2: plot_rows<2>(page, y + r, from, c); break;
            case 3: plot_rows<3>(page, y + r, from, c); break;
            case 4: plot_rows<4>(page, y + r, from, c); break;
            case 5: plot_rows<5>(page, y + r, from, c); break;
            case 6: plot_rows<6>(page, y + r, from, c); break;
            case 7: plot_rows<7>(page, y + r, from, c); break;
            default: plot_rows<8>(page, y + r, from, c); break;
        }
    }
}

std::uint8_t* herc_fetch_memory() {
    hercules.memory = platform::machine().display_memory();
    return hercules.memory;
}

int herc_detect() {
    auto& m = platform::machine();
    if ((m.bios_equipment() & platform::equipment_video_bits) != platform::equipment_monochrome) return 0;
    for (int i = 0; i < status_reads; ++i) {
        if (m.port_in(status_port) & platform::status_not_vertical_sync) return 1;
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
