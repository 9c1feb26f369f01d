/*
 * Builds a PBM file in memory, a text header and then the picture's rows with every bit inverted,
 * because the picture marks lit pixels with 1 and PBM marks black ones.
 */
#include "platform/monitors/snapshot_encode.h"

#include <string>

namespace platform {

namespace {

// The padding bits past the last pixel of a row, which PBM wants zero.
std::uint8_t last_byte_mask(int width) {
    const int used = width % 8;
    // Width 12 uses 4 bits of the last byte, giving 0xF0; a multiple of 8 fills it, so 0xFF keeps
    // everything.
    return used == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF << (8 - used));
}

}  // namespace

std::vector<std::uint8_t> encode_pbm(const picture& shown) {
    const std::string header =
        "P4\n" + std::to_string(shown.width) + " " + std::to_string(shown.height) + "\n";
    std::vector<std::uint8_t> file(header.begin(), header.end());
    const int stride = shown.stride();
    for (int y = 0; y < shown.height; ++y) {
        for (int i = 0; i < stride; ++i) {
            std::uint8_t dark =
                static_cast<std::uint8_t>(~shown.bits[static_cast<std::size_t>(y) * stride + i]);
            if (i == stride - 1) dark &= last_byte_mask(shown.width);
            file.push_back(dark);
        }
    }
    return file;
}

}  // namespace platform
