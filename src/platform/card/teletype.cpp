/*
 * Writes UTF-8 text into the card's text memory from a row and column the teletype keeps itself.
 * write() sends each control byte to control() and each other character, as a font code, to put();
 * both use line_feed() to scroll. The card's cursor registers are set once, after the whole text.
 */
#include "platform/card/teletype.h"

#include <algorithm>
#include <cstring>

#include "platform/card/character_generator.h"
#include "platform/utf8.h"

namespace platform {

namespace {

constexpr int tab_width = 8;
constexpr std::uint8_t shown_for_unknown = '?';
constexpr std::uint8_t blank = ' ';

std::uint8_t* cell(hercules_card& card, int row, int column) {
    return card.memory() + (row * text_columns + column) * 2;
}

void blank_row(hercules_card& card, int row) {
    for (int column = 0; column < text_columns; ++column) {
        std::uint8_t* at = cell(card, row, column);
        at[0] = blank;
        at[1] = attribute_normal;
    }
}

}  // namespace

void teletype::write(hercules_card& card, std::string_view text, controls acting) {
    if (card.mode().shows_graphics()) return;
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text[0]);
        if (byte < 0x20 || byte == 0x7F) {
            const bool acts = acting == controls::output || byte == '\n' || byte == '\t';
            // 0 matches no case in control(), so a byte that does not act is put as '?'.
            control(card, acts ? byte : 0);
            text.remove_prefix(1);
            continue;
        }
        if (byte < 0x80) {  // the character set's codes 20h to 7Eh are ASCII's own
            put(card, byte);
            text.remove_prefix(1);
            continue;
        }
        const utf8_character next = utf8_at(text);
        const auto code = next.valid ? terminus_8x14.code_of(next.character) : std::nullopt;
        put(card, code.value_or(shown_for_unknown));
        // The loop ends only if length is at least 1, for invalid bytes too.
        text.remove_prefix(next.length);
    }
    place_cursor(card);
}

void teletype::erase_back(hercules_card& card) {
    // Erasing stops at column 0: it does not go back to a row that has wrapped.
    if (card.mode().shows_graphics() || column_ == 0) return;
    --column_;
    cell(card, row_, column_)[0] = blank;
    place_cursor(card);
}

void teletype::put(hercules_card& card, std::uint8_t code) {
    std::uint8_t* at = cell(card, row_, column_);
    at[0] = code;
    at[1] = attribute_normal;
    // Wraps as soon as column 79 is filled, so column_ stays a valid cell. A line feed after
    // exactly 80 characters therefore leaves an empty row.
    if (++column_ < text_columns) return;
    column_ = 0;
    line_feed(card);
}

void teletype::control(hercules_card& card, std::uint8_t byte) {
    switch (byte) {
        case '\a': break;  // the bell rings; nothing is written
        case '\n':
            column_ = 0;
            line_feed(card);
            break;
        case '\r': column_ = 0; break;
        case '\b': column_ = column_ > 0 ? column_ - 1 : 0; break;
        // Moves without writing: column 5 goes to 8, 8 to 16, and 72 or more stops at 79 instead
        // of wrapping.
        case '\t': column_ = std::min((column_ / tab_width + 1) * tab_width, text_columns - 1); break;
        default: put(card, shown_for_unknown); break;
    }
}

void teletype::line_feed(hercules_card& card) {
    if (++row_ < text_rows) return;
    row_ = text_rows - 1;
    std::uint8_t* screen = card.memory();
    // Source and destination overlap, hence memmove: rows 1 to 24 move up 160 bytes.
    std::memmove(screen, screen + text_columns * 2,
                 static_cast<std::size_t>((text_rows - 1) * text_columns * 2));
    blank_row(card, text_rows - 1);
}

void teletype::place_cursor(hercules_card& card) const {
    // Counts cells, not bytes, from the start of memory: the last cell is 24 * 80 + 79 = 1999,
    // sent as 07h and CFh.
    const int address = row_ * text_columns + column_;
    card.port_out(crtc_index_port, r14_cursor_high);
    card.port_out(crtc_data_port, static_cast<std::uint8_t>(address >> 8));
    card.port_out(crtc_index_port, r15_cursor_low);
    card.port_out(crtc_data_port, static_cast<std::uint8_t>(address & 0xFF));
}

}  // namespace platform
