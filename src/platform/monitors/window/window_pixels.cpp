/*
 * Turns the card's picture into 32-bit pixels and works out which part of that texture the
 * magnifier enlarges and where it lands in the window. texture_size_for sets the row stride
 * paint_picture writes with, so the receiving texture must have that same size. Nothing is kept
 * between calls: the caller holds the pixels and the factor.
 */
#include "platform/monitors/window/window_pixels.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr std::uint32_t opaque = 0xFF000000;
constexpr std::uint32_t black = opaque;

}  // namespace

texture_size texture_size_for(const picture& shown) {
    return {std::max(shown.width, window_picture_width), std::max(shown.height, window_picture_height)};
}

void paint_picture(const picture& shown, std::uint32_t phosphor, std::vector<std::uint32_t>& pixels) {
    const texture_size size = texture_size_for(shown);
    // Blackening the whole buffer first clears an earlier picture and fills whatever a smaller one
    // leaves uncovered.
    pixels.assign(static_cast<std::size_t>(size.width) * size.height, black);
    const std::uint32_t lit = opaque | phosphor;
    for (int y = 0; y < shown.height; ++y) {
        std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * size.width;
        for (int x = 0; x < shown.width; ++x) {
            if (shown.lit(x, y)) row[x] = lit;
        }
    }
}

int magnifier_factor_after(int factor, bool up) {
    return std::clamp(factor + (up ? 1 : -1), magnifier_least_factor, magnifier_most_factor);
}

magnifier_view magnifier_at(float pointer_x, float pointer_y, int factor, texture_size texture) {
    // Texture pixels per window unit, across and down (the picture's pixels are taller
    // than wide at 4:3).
    const float across = static_cast<float>(texture.width) / window_width;
    const float down = static_cast<float>(texture.height) / window_height;
    const float centre_x = pointer_x * across, centre_y = pointer_y * down;
    const float half = magnifier_side / 2.0f / static_cast<float>(factor);
    // Rounded outwards to whole texture pixels, then cut to the texture. With the pointer at (360,
    // 270), factor 3 and a 720x348 texture, half is 40, so columns run 320 to 400 and rows 148 to
    // 200.
    const int left = std::max(0, static_cast<int>(std::floor(centre_x - half * across)));
    const int top = std::max(0, static_cast<int>(std::floor(centre_y - half * down)));
    const int right = std::min(texture.width, static_cast<int>(std::ceil(centre_x + half * across)));
    const int bottom = std::min(texture.height, static_cast<int>(std::ceil(centre_y + half * down)));
    if (right <= left || bottom <= top) return {};
    magnifier_view view{left, top, right - left, bottom - top};
    // Each texture pixel is factor times as large as on the picture below it.
    const float scale_x = static_cast<float>(factor) / across, scale_y = static_cast<float>(factor) / down;
    // Measured from the pointer with the rounded edges, so the point under it stays put; rounding
    // can push the square slightly past magnifier_side.
    view.left = pointer_x + (static_cast<float>(left) - centre_x) * scale_x;
    view.top = pointer_y + (static_cast<float>(top) - centre_y) * scale_y;
    view.right = pointer_x + (static_cast<float>(right) - centre_x) * scale_x;
    view.bottom = pointer_y + (static_cast<float>(bottom) - centre_y) * scale_y;
    return view;
}

}  // namespace platform
