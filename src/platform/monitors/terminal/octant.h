// Block octant output: each character cell shows 2x4 solid sub-blocks, the octants of
// Unicode 16, so the page looks like a picture rather than dots.
#pragma once

#include <string>

#include "platform/card/picture.h"
#include "platform/monitors/terminal/dot_grid.h"
#include "platform/monitors/terminal/frame_fit.h"

namespace platform {

// The character that shows a pattern of octants, bit n - 1 set for octant n (numbered
// left to right, then top to bottom, 1 to 8).
char32_t octant_character(unsigned pattern);

// Appends the picture drawn into the cells of place: each row of cells after a cursor
// move to its start, dark cells as blanks. grid is working space kept between frames.
void encode_octant(const picture& shown, const frame_place& place, dot_grid& grid, std::string& out);

}  // namespace platform
