/*
 * Renders a page of text memory as a bitmap, one scan line at a time. For each scan line
 * decode_text finds the character row and the line within it, then walks the row's cells:
 * cell_dots makes nine dots from code, attribute and font, the cursor may replace them, and
 * dot_writer packs them into the picture.
 */
#include "platform/card/decode_picture.h"

namespace platform {

namespace {

constexpr int dots_per_clock = 9;                     // 8 from the character generator and a ninth
constexpr int word_address_mask = bank_size / 2 - 1;  // MA0..MA11 address words
constexpr int underline_scan_line = 12;
// Line-drawing characters reach into the ninth dot, so that their lines join.
constexpr std::uint8_t first_line_drawing = 0xC0, last_line_drawing = 0xDF;
constexpr std::uint8_t cursor_line_mask = 0x1F;

// Appends dots to a scan line of the picture, leftmost first.
class dot_writer {
public:
    explicit dot_writer(std::uint8_t* line) : line_(line) {}
    void put(std::uint16_t dots, int count) {
        // Cells of nine dots do not line up with bytes, so at_ runs on between calls: the second
        // cell starts at dot 9, mask 0x40 of byte 1. Bits are only set, so the line must start
        // zeroed.
        for (int i = count - 1; i >= 0; --i, ++at_) {
            if ((dots >> i) & 1) line_[at_ / 8] |= static_cast<std::uint8_t>(0x80 >> (at_ % 8));
        }
    }

private:
    std::uint8_t* line_;
    int at_ = 0;
};

// The nine dots of one character cell on one of its scan lines.
std::uint16_t cell_dots(std::uint8_t code, std::uint8_t attribute, int line,
                        const character_generator& font) {
    const std::uint8_t colours = attribute & attribute_colours;
    // Attributes 08h, 80h and 88h all mask to 0: brightness or blink alone lights nothing.
    if (colours == 0) return 0;
    std::uint16_t dots = 0;
    if (line < glyph_scan_lines) {
        const std::uint8_t glyph = font.glyphs[code][static_cast<std::size_t>(line)];
        const bool ninth = code >= first_line_drawing && code <= last_line_drawing && (glyph & 1);
        dots = static_cast<std::uint16_t>(glyph << 1 | (ninth ? 1 : 0));
    }
    // Inverted within nine bits, so lines below the glyph, where dots is 0, come out fully lit.
    if (colours == attribute_reverse) return static_cast<std::uint16_t>(~dots & 0x1FF);
    if ((attribute & attribute_foreground) == attribute_underline && line == underline_scan_line)
        return 0x1FF;
    return dots;
}

bool cursor_on_line(const crtc_registers& r, int line) {
    if ((r[r10_cursor_start] & cursor_blink_bits) == cursor_off) return false;
    return line >= (r[r10_cursor_start] & cursor_line_mask) && line <= r[r11_cursor_end];
}

int cursor_address(const crtc_registers& r) {
    return (r[r14_cursor_high] << 8 | r[r15_cursor_low]) & word_address_mask;
}

}  // namespace

picture decode_text(const std::uint8_t* page, const crtc_registers& r, const character_generator& font) {
    const int clocks = r[r1_horizontal_displayed];
    const int lines = scan_lines_per_row(r);
    picture shown;
    shown.mode = screen_mode::text;
    shown.width = clocks * dots_per_clock;
    shown.height = displayed_scan_lines(r);
    shown.bits.resize(static_cast<std::size_t>(shown.height) * shown.stride());
    const int cursor = cursor_address(r);
    for (int y = 0; y < shown.height; ++y) {
        const int line = y % lines;
        const int row_address = start_address(r) + y / lines * clocks;
        dot_writer out(shown.bits.data() + static_cast<std::size_t>(y) * shown.stride());
        for (int clock = 0; clock < clocks; ++clock) {
            // Wraps at 4096 words, which keeps both bytes of a cell within the page's first 8192
            // bytes.
            const int address = (row_address + clock) & word_address_mask;
            const std::uint8_t* cell = page + address * 2;
            std::uint16_t dots = cell_dots(cell[0], cell[1], line, font);
            if (address == cursor && cursor_on_line(r, line)) dots = 0x1FF;
            out.put(dots, dots_per_clock);
        }
    }
    return shown;
}

}  // namespace platform
