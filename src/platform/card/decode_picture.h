// What a monitor on the card's video output sees, decoded from display memory by the
// controller's registers and the card's mode: a pure function, cheap enough to run
// before every wait for a key.
#pragma once

#include <cstdint>

#include "platform/card/character_generator.h"
#include "platform/card/crtc_6845.h"
#include "platform/card/hercules_card.h"
#include "platform/card/picture.h"

namespace platform {

// Graphics mode with the display on: R1 character clocks of 16 pixels across, R6 rows of
// R9 + 1 scan lines down, scan line n of a row fetched from bank n mod 4, from page 1 only
// when both the mode and the configuration select it. Text mode with the display on: R1
// characters of 9 dots across, R6 rows of R9 + 1 scan lines, each cell a character code
// and its attribute byte, drawn by the character generator, with the cursor R10 to R15
// place. The display off: nothing (0 by 0). memory holds both pages (64 KB).
picture decode_picture(const std::uint8_t* memory, const crtc_registers& registers, card_mode mode,
                       const character_generator& font = terminus_8x14);

// The text screen of one page (32 KB).
picture decode_text(const std::uint8_t* page, const crtc_registers& registers,
                    const character_generator& font);

}  // namespace platform
