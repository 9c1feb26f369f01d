// The BIOS's teletype output on the card's 80x25 text screen, as DOS writes the console
// there: each character at the cursor, which moves on; a line feed starts a new line (as
// the terminal shows one), the screen scrolls up from the bottom row. Nothing is written
// while the card shows graphics, whose pixels the text would spoil.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/card/hercules_card.h"

namespace platform {

class teletype {
public:
    // Which control characters act: on standard output bell, carriage return, backspace,
    // line feed and tab, as the terminal takes them; in messages only line feed and tab,
    // as the console shows messages.
    enum class controls { output, messages };

    // UTF-8 text: characters the character generator has become its codes, others '?';
    // control characters that do not act show as '?'.
    void write(hercules_card& card, std::string_view text, controls acting = controls::output);
    // Takes back the last character of the line typed (Backspace at a prompt).
    void erase_back(hercules_card& card);

    int row() const { return row_; }
    int column() const { return column_; }

private:
    void put(hercules_card& card, std::uint8_t code);
    void control(hercules_card& card, std::uint8_t byte);
    void line_feed(hercules_card& card);
    void place_cursor(hercules_card& card) const;

    int row_ = 0;
    int column_ = 0;
};

}  // namespace platform
