// Pictures as PNG files in memory, through libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/picture.h"

namespace platform {

// The PNG file of a picture in 1-bit grey, lit pixels white: the picture's own rows,
// for the kitty protocol's frames and the snapshot files. Empty if libpng fails.
std::vector<std::uint8_t> encode_png(const picture& shown);

}  // namespace platform
