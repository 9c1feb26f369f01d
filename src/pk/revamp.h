// Reduction of a glyph decoded at twice the screen's resolution across and three times
// down: two columns by three rows become one pixel, black when enough of them are.
#pragma once

#include <cstddef>

#include "pk/font_table.h"

// Largest reduced glyph: its counters and bitmap are sized in 16 bits.
inline constexpr std::size_t max_reduced_cells = 32767;

// Makes the entry's small_raster from its raster, and gives it with the reduced metrics;
// code names the character in messages.
glyph_image revamp(char_entry& glyph, int code);
