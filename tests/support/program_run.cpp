/*
 * Reads single pixels back from a copy of display memory, and counts and searches rows on top of
 * that.
 */
#include "support/program_run.h"

#include "hercules/hercules.h"

namespace test_support {

bool frame_lit(const std::vector<std::uint8_t>& frame, int x, int y) {
    // The leftmost pixel is the top bit: x = 10 is bit 5 of its byte.
    return (frame[static_cast<std::size_t>(herc_offset(x, y))] >> (7 - x % 8)) & 1;
}

int lit_in_row(const std::vector<std::uint8_t>& frame, int y) {
    int count = 0;
    for (int x = 0; x < screen_width; ++x) count += frame_lit(frame, x, y);
    return count;
}

int first_lit_row(const std::vector<std::uint8_t>& frame) {
    for (int y = 0; y < screen_height; ++y) {
        if (lit_in_row(frame, y) > 0) return y;
    }
    return -1;
}

}  // namespace test_support
