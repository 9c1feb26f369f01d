// What the window shows, as 32-bit pixels for a texture of the card's picture size.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/picture.h"

namespace platform {

// 720x348 shown as a monitor's 4:3: 720x540 at scale 1.
inline constexpr int window_picture_width = 720;
inline constexpr int window_picture_height = 348;
inline constexpr int window_width = 720;
inline constexpr int window_height = 540;

// The picture as 0xAARRGGBB pixels, lit ones in the phosphor's colour and dark ones
// black; an empty picture (text mode, display off) and anything outside it black.
void paint_picture(const picture& shown, std::uint32_t phosphor, std::vector<std::uint32_t>& pixels);

}  // namespace platform
