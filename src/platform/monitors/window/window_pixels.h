// What the window shows, as 32-bit pixels for a texture of the card's picture size.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/picture.h"

namespace platform {

// 720x348 (or the text screen's 720x350) shown as a monitor's 4:3: 720x540 at scale 1.
inline constexpr int window_picture_width = 720;
inline constexpr int window_picture_height = 348;
inline constexpr int window_width = 720;
inline constexpr int window_height = 540;

struct texture_size {
    int width = window_picture_width;
    int height = window_picture_height;
    bool operator==(const texture_size&) const = default;
};

// At least the graphics screen, larger for a larger picture (the text screen).
texture_size texture_size_for(const picture& shown);

// The picture as 0xAARRGGBB pixels of texture_size_for(shown), lit ones in the
// phosphor's colour and dark ones black; an empty picture (display off) and anything
// outside it black.
void paint_picture(const picture& shown, std::uint32_t phosphor, std::vector<std::uint32_t>& pixels);

}  // namespace platform
