// The marks of a page on the screen: characters and rules, within the band shown.
#pragma once

#include <cstdint>

#include "common/position.h"
#include "hercules/hercules.h"
#include "pk/font_table.h"
#include "render/units.h"

// The inch above the DVI origin, shown in the top band.
inline constexpr int rows_above_origin = pixels_per_inch_down;

// Draws the character of the current font at the position; a set command then advances h
// by its width, a put command does not.
void set_char(std::int16_t code, bool advance);
// The glyph of a character of the font that has been drawn before, ready to draw again;
// none when its first use (checks, decoding) is still to come.
inline const glyph_image* drawn_before(const font_entry* font, std::int32_t code) {
    return font != nullptr && code >= 0 && code < char_count ? font->drawn[code] : nullptr;
}
// Whether all the rows of the glyph lie within the band shown, its reference point on
// pixel row vv of the page.
inline bool glyph_in_band(const glyph_image& glyph, int vv) {
    const auto top = static_cast<std::int16_t>(vv + rows_above_origin - glyph.y_offset - pos.view_top);
    return top >= 0 && top < screen_height - glyph.height;
}
// Draws a glyph in the band with its reference point at pixel (hh, vv) of the page.
void draw_glyph_at(const glyph_image& glyph, int hh, int vv);
// Draws a character that lies in the band at pixel (hh, vv) and, for a set command, moves
// h and its pixel hh on by the character's width. set_char and the command loop, which
// holds the position in locals of its own, both draw through it.
inline void draw_and_advance(const glyph_image& glyph, std::int32_t width, std::int32_t& h, std::int32_t& hh,
                             std::int32_t vv, std::uint32_t h_per_pixel, bool advance) {
    if (glyph_in_band(glyph, vv)) draw_glyph_at(glyph, hh, vv);
    if (!advance) return;
    std::int16_t pixel = 0;
    move_by(h, pixel, width, h_per_pixel);
    hh = pixel;
}
void set_rule(std::int32_t a, std::int32_t b, int advance);
void fill_rect(int x, int y, int width, int height);
