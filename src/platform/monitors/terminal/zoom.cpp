/*
 * Chooses the part of the picture to magnify and doubles its pixels into a picture of full size;
 * both ways of choosing end in kept_inside.
 */
#include "platform/monitors/terminal/zoom.h"

#include <algorithm>

namespace platform {

namespace {

// For 640 by 200 pixels, left stays within 0 to 320 and top within 0 to 100.
zoom_view kept_inside(const picture& shown, int left, int top) {
    return {std::clamp(left, 0, shown.width - shown.width / zoom_factor),
            std::clamp(top, 0, shown.height - shown.height / zoom_factor)};
}

}  // namespace

zoom_view zoom_about(const picture& shown, int x, int y) {
    return kept_inside(shown, x - shown.width / zoom_factor / 2, y - shown.height / zoom_factor / 2);
}

zoom_view zoom_moved(const picture& shown, zoom_view view, int dx, int dy) {
    return kept_inside(shown, view.left + dx, view.top + dy);
}

picture zoomed(const picture& shown, zoom_view view) {
    picture out{shown.width, shown.height, shown.mode, std::vector<std::uint8_t>(shown.bits.size())};
    const int stride = shown.stride();
    for (int y = 0; y < shown.height; ++y) {
        // Odd sizes need the limit: of 5 rows, top can be 3, and y = 4 would read row 5.
        const int source_y = std::min(view.top + y / zoom_factor, shown.height - 1);
        std::uint8_t* row = &out.bits[static_cast<std::size_t>(y) * stride];
        for (int x = 0; x < shown.width; ++x) {
            const int source_x = std::min(view.left + x / zoom_factor, shown.width - 1);
            // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
            if (shown.lit(source_x, source_y)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return out;
}

}  // namespace platform
