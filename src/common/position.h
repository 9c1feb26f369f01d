// Where drawing stands on the page, and which window of the page the screen shows.
#pragma once

#include <cstdint>

// The screen's resolution: 120 pixels per inch across and 72 down.
inline constexpr std::int16_t pixels_per_inch_across = 120;
inline constexpr std::int16_t pixels_per_inch_down = 72;

struct position_state {
    std::int32_t h = 0, v = 0;      // DVI units from the DVI origin, v growing downwards
    std::int16_t hh = 0, vv = 0;    // the same position in screen pixels
    std::uint32_t h_per_pixel = 0;  // DVI units per pixel across
    std::uint32_t v_per_pixel = 0;  // DVI units per pixel down
    std::int16_t view_top = 0;      // 0, 300 or 600: the band of the page on the screen
    std::uint16_t view_left = 0;    // 0, or the horizontal shift in columns
};
extern position_state pos;
