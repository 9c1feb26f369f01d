// DVI units to screen pixels, at the screen's resolution (common/position.h).
#pragma once

#include <cstdint>

// DVI units per pixel for a DVI file's num and den at the given resolution.
std::uint32_t conversion_factor(std::int32_t num, std::int32_t den, std::int16_t resolution);

// The nearest pixel of a DVI position for a factor f: (x + f div 2) div f, rounding down
// for positions left of or above the origin too, and held within 16 bits.
inline std::int16_t pixel_round(std::int32_t x, std::uint32_t f) {
    const std::int64_t shifted = std::int64_t{x} + (f >> 1);
    // Positions on the page divide in 32 bits, several times faster than in 64.
    if (shifted >= 0 && shifted <= INT32_MAX && f <= INT32_MAX) {
        const auto pixel = static_cast<std::uint32_t>(shifted) / f;
        return static_cast<std::int16_t>(pixel > INT16_MAX ? INT16_MAX : pixel);
    }
    const auto divisor = static_cast<std::int64_t>(f);
    std::int64_t pixel = shifted / divisor;
    if (shifted % divisor != 0 && shifted < 0) --pixel;
    if (pixel > INT16_MAX) pixel = INT16_MAX;
    if (pixel < INT16_MIN) pixel = INT16_MIN;
    return static_cast<std::int16_t>(pixel);
}

// A position moved by distance, wrapping round 32 bits as the DVI arithmetic does, and
// its pixel.
inline void move_by(std::int32_t& at, std::int16_t& pixel, std::int32_t distance, std::uint32_t per_pixel) {
    at = static_cast<std::int32_t>(static_cast<std::uint32_t>(at) + static_cast<std::uint32_t>(distance));
    pixel = pixel_round(at, per_pixel);
}

void move_right(std::int32_t distance);
void move_down(std::int32_t distance);
void char_advance(std::int32_t width);
