#include "hercules/hercules.h"

#include <cstring>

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

// What the lines of a block share: which bytes of a line it touches, its pixels in the
// first and the last of them, and where the bitmap's bits for each byte begin.
struct block_columns {
    int first_byte;           // of a line
    int last;                 // the last byte touched, counted from first_byte
    std::uint8_t first_mask;  // the block's pixels in its first byte (all of them when last is 0)
    std::uint8_t last_mask;   // and in its last
    int source_byte;          // bitmap byte (from -1) holding the bit under the first byte's top bit
    int shift;                // that bit's place in it, 0 for the top bit
};

block_columns columns_of(int x, int first, int count) {
    // All of them on the screen, so none is negative: unsigned division is a shift.
    const auto left = static_cast<unsigned>(x);
    const auto right = static_cast<unsigned>(x + count - 1);
    const int under_top_bit = first - static_cast<int>(left % 8);  // from -7
    const int source_byte = under_top_bit >= 0 ? under_top_bit / 8 : -1;
    block_columns c{static_cast<int>(left / 8),
                    static_cast<int>(right / 8 - left / 8),
                    static_cast<std::uint8_t>(0xFFu >> (left % 8)),
                    static_cast<std::uint8_t>(0xFF00u >> (right % 8 + 1)),
                    source_byte,
                    under_top_bit - 8 * source_byte};
    if (c.last == 0) c.first_mask &= c.last_mask;
    return c;
}

// The next scan line: in the next bank, or after the fourth back in the first.
std::uint8_t* line_below(std::uint8_t* line, int y) {
    return line + ((static_cast<unsigned>(y) + 1) % 4 != 0 ? bank_size : bytes_per_line - 3 * bank_size);
}

// The display byte with the pixels under the mask taken from bits.
std::uint8_t merged(std::uint8_t old, unsigned bits, std::uint8_t mask) {
    return static_cast<std::uint8_t>((old & ~unsigned{mask}) | (bits & mask));
}

// Eight bits of a bitmap row from bit `shift` of byte `high` on, which run into the
// byte after it unless that is `low` = 0 (the row's end, or shift 0).
unsigned eight_bits(unsigned high, unsigned low, int shift) { return ((high << 8 | low) << shift) >> 8 & 0xFFu; }

// One line of a block: its row of the bitmap shifted to the line's bit offset, merged into
// the first and last bytes under their masks and copied into the whole bytes between.
void plot_line(std::uint8_t* line, const std::uint8_t* row, const block_columns& c, int stride) {
    const int q = c.source_byte;
    const unsigned first_high = q >= 0 ? row[q] : 0u;
    const unsigned first_low = q + 1 < stride ? row[q + 1] : 0u;
    line[0] = merged(line[0], eight_bits(first_high, first_low, c.shift), c.first_mask);
    if (c.last == 0) return;
    for (int j = 1; j < c.last; ++j) {
        // Bitmap bits lie on both sides of a whole byte's, so q + j + 1 is still in the row.
        line[j] = static_cast<std::uint8_t>(eight_bits(row[q + j], row[q + j + 1], c.shift));
    }
    const int l = q + c.last;
    const unsigned last_low = l + 1 < stride ? row[l + 1] : 0u;
    line[c.last] = merged(line[c.last], eight_bits(row[l], last_low, c.shift), c.last_mask);
}

// A block of up to 56 columns, as every glyph of text is: each row's bits taken as one
// 64-bit word from its first byte on, shifted to the line's bit offset and merged into
// the eight display bytes from the block's first under the mask of its columns. The
// bytes outside the mask keep their values.
constexpr int word_columns = 56;

std::uint64_t big_endian_word(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return __builtin_bswap64(word);
}

void store_big_endian_word(std::uint8_t* bytes, std::uint64_t word) {
    const std::uint64_t stored = __builtin_bswap64(word);
    std::memcpy(bytes, &stored, sizeof stored);
}

void plot_words(std::uint8_t* line, int y, int rows, const std::uint8_t* row, int stride, unsigned clipped,
                unsigned offset, int count) {
    const std::uint64_t mask = (~std::uint64_t{0} << (64 - count)) >> offset;
    for (int r = 0; r < rows; ++r, row += stride, line = line_below(line, y + r - 1)) {
        const std::uint64_t bits = (big_endian_word(row) << clipped) >> offset;
        store_big_endian_word(line, (big_endian_word(line) & ~mask) | (bits & mask));
    }
}

// Lights the block's pixels of one line.
void light_line(std::uint8_t* line, const block_columns& c) {
    line[0] = static_cast<std::uint8_t>(line[0] | c.first_mask);
    if (c.last == 0) return;
    for (int j = 1; j < c.last; ++j) line[j] = 0xFF;
    line[c.last] = static_cast<std::uint8_t>(line[c.last] | c.last_mask);
}

}  // namespace

void herc_fill_block(int x, int y, int rows, int count) {
    platform::break_point();  // a page may be nothing but rules over the whole screen
    const block_columns c = columns_of(x, 0, count);
    std::uint8_t* line = herc_memory() + herc_offset(x, y);
    for (int r = 0; r < rows; ++r, line = line_below(line, y + r - 1)) light_line(line, c);
}

void herc_plot_block(int x, int y, int rows, const std::uint8_t* bits, int stride, int first, int count) {
    platform::break_point();  // or glyphs as large as the screen
    std::uint8_t* line = herc_memory() + herc_offset(x, y);
    if (count <= word_columns) {
        plot_words(line, y, rows, bits + first / 8, stride, static_cast<unsigned>(first % 8),
                   static_cast<unsigned>(x) % 8, count);
        return;
    }
    const block_columns c = columns_of(x, first, count);
    for (int r = 0; r < rows; ++r, line = line_below(line, y + r - 1)) {
        plot_line(line, bits + r * stride, c, stride);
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
