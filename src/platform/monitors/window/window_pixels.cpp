#include "platform/monitors/window/window_pixels.h"

#include <algorithm>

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
    pixels.assign(static_cast<std::size_t>(size.width) * size.height, black);
    const std::uint32_t lit = opaque | phosphor;
    for (int y = 0; y < shown.height; ++y) {
        std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * size.width;
        for (int x = 0; x < shown.width; ++x) {
            if (shown.lit(x, y)) row[x] = lit;
        }
    }
}

}  // namespace platform
