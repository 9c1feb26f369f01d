// The marks of a page on the screen: characters and rules, within the band shown.
#pragma once

#include <cstdint>

struct char_entry;

inline constexpr int rows_above_origin = 72;  // the inch above the DVI origin in the top band

// Draws the character of the current font at the position; a set command then advances h
// by its width, a put command does not.
void set_char(std::int16_t code, bool advance);
void draw_glyph(const char_entry& glyph);
void set_rule(std::int32_t a, std::int32_t b, int advance);
void fill_rect(int x, int y, int width, int height);
