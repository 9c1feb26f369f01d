// The card's picture as image files, encoded into memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/picture.h"

namespace platform {

// Binary PBM (P4): 1 (black) for a dark pixel, 0 for a lit one.
std::vector<std::uint8_t> encode_pbm(const picture& shown);

}  // namespace platform
