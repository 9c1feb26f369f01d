// The postamble at the end of a DVI file: units, the last page, and every font.
#pragma once

#include <cstdint>
#include <functional>

// The length of dvi_file; a file too long for DVI's 32-bit pointers ends the program as a
// bad end of file.
std::int32_t dvi_file_length();
// Checks the trailer and returns the position of the postamble, where dvi_file is left.
std::int32_t find_postamble();
void load_postamble(bool read_fonts);
// Keeps num, den and mag, reports a magnification other than 1000, and sets both
// conversion factors; the preamble's values go through here too.
void set_units(std::int32_t num, std::int32_t den, std::int32_t mag_field);
// Reads the fnt_defs up to post_post, handing each font number to each_font, which reads
// the rest of its fnt_def; ends the program when post_post does not follow them.
void read_font_defs(const std::function<void(std::int32_t k)>& each_font);
void skip_font_def();
