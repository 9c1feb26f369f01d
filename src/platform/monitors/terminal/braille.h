// Unicode braille output: each character cell shows 2x4 dots.
#pragma once

#include <string>

#include "platform/card/picture.h"
#include "platform/monitors/terminal/dot_grid.h"
#include "platform/monitors/terminal/frame_fit.h"

namespace platform {

// Appends the picture drawn into the cells of place: each row of cells after a cursor
// move to its start, dark cells as blanks. grid is working space kept between frames.
void encode_braille(const picture& shown, const frame_place& place, dot_grid& grid, std::string& out);

}  // namespace platform
