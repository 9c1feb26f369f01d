// What a monitor attached to the card shows: a bitmap of lit and dark pixels, from the
// graphics screen or the text screen.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

enum class screen_mode : std::uint8_t { graphics, text };

struct picture {
    int width = 0;  // 0 by 0 while nothing is displayed (display off)
    int height = 0;
    screen_mode mode = screen_mode::graphics;
    // height rows of (width + 7) / 8 bytes; leftmost pixel in the top bit; 1 is lit.
    std::vector<std::uint8_t> bits;

    int stride() const { return (width + 7) / 8; }
    bool lit(int x, int y) const {
        return (bits[static_cast<std::size_t>(y) * stride() + x / 8] >> (7 - x % 8)) & 1;
    }
    // Whether this is a graphics picture, the only kind that snapshots and the terminal show.
    bool graphics() const { return width > 0 && mode == screen_mode::graphics; }
    bool operator==(const picture&) const = default;
};

}  // namespace platform
