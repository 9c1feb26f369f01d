#include "platform/monitors/window/window_pixels.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint32_t opaque = 0xFF000000;
constexpr std::uint32_t black = opaque;

}  // namespace

void paint_picture(const picture& shown, std::uint32_t phosphor, std::vector<std::uint32_t>& pixels) {
    pixels.assign(static_cast<std::size_t>(window_picture_width) * window_picture_height, black);
    const std::uint32_t lit = opaque | phosphor;
    const int width = std::min(shown.width, window_picture_width);
    const int height = std::min(shown.height, window_picture_height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * window_picture_width;
        for (int x = 0; x < width; ++x) {
            if (shown.lit(x, y)) row[x] = lit;
        }
    }
}

}  // namespace platform
