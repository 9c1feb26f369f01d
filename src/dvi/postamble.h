// The postamble at the end of a DVI file: units, the last page, and every font.
#pragma once

#include <cstdint>

void find_postamble(std::int32_t& position);
void load_postamble(bool read_fonts);
// Keeps num, den and mag, reports a magnification other than 1000, and sets both
// conversion factors; the preamble's values go through here too.
void set_units(std::int32_t num, std::int32_t den, std::int32_t mag_field);
void read_font_defs();
void skip_font_def();
