// Unicode braille output: each character cell shows 2x4 dots, so any terminal with a
// Unicode font can show the picture, tmux and screen included.
#pragma once

#include <string>

#include "platform/card/picture.h"
#include "platform/monitors/terminal/frame_fit.h"

namespace platform {

// Appends the picture drawn into the cells of place: each row of cells after a cursor
// move to its start, dark cells as blanks.
void encode_braille(const picture& shown, const frame_place& place, std::string& out);

}  // namespace platform
