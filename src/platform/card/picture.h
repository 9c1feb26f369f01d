// What a monitor attached to the card shows: a bitmap of lit and dark pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct picture {
    int width = 0;   // 0 by 0 while nothing is displayed (text mode, display off)
    int height = 0;
    // height rows of (width + 7) / 8 bytes; leftmost pixel in the top bit; 1 is lit.
    std::vector<std::uint8_t> bits;

    int stride() const { return (width + 7) / 8; }
    bool lit(int x, int y) const {
        return (bits[static_cast<std::size_t>(y) * stride() + x / 8] >> (7 - x % 8)) & 1;
    }
    bool operator==(const picture&) const = default;
};

}  // namespace platform
