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

// The magnifier: while the left button is held, a square of the window around the pointer
// shows the picture magnified, 3x to start, 2x to 5x by the wheel.
inline constexpr int magnifier_side = 240;  // in the window's 720x540 units
inline constexpr int magnifier_first_factor = 3;
inline constexpr int magnifier_least_factor = 2;
inline constexpr int magnifier_most_factor = 5;

struct magnifier_view {
    int x = 0, y = 0, width = 0, height = 0;           // the texture's pixels magnified
    float left = 0, top = 0, right = 0, bottom = 0;  // where they are shown, in window units
};

// The factor after a step of the wheel away from the reader (up) or towards (down).
int magnifier_factor_after(int factor, bool up);

// The square around the pointer (in window units), the picture's point under the pointer
// staying under it; cut where the picture ends. Empty (width 0) off the picture.
magnifier_view magnifier_at(float pointer_x, float pointer_y, int factor, texture_size texture);

}  // namespace platform
