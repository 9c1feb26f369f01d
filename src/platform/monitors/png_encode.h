// Pictures as PNG files in memory, through libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/picture.h"

namespace platform {

enum class png_depth {
    one_bit,    // 1-bit grey, the picture's own rows: small frames for the kitty protocol
    grey_byte,  // 8-bit grey, lit 255 and dark 0: snapshot files
};

// The PNG file of a picture; empty if libpng fails.
std::vector<std::uint8_t> encode_png(const picture& shown, png_depth depth);

}  // namespace platform
