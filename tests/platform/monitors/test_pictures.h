// Pictures for monitor tests, drawn as rows of text ('#' lit), so that a flip, a swap or
// a shift shows at a glance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/card/picture.h"

namespace test_support {

inline platform::picture picture_of(const std::vector<std::string>& rows) {
    platform::picture shown;
    shown.height = static_cast<int>(rows.size());
    shown.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    shown.bits.assign(static_cast<std::size_t>(shown.stride() * shown.height), 0);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
                shown.bits[static_cast<std::size_t>(y * shown.stride() + x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
    return shown;
}

// A blank picture of the card's full size.
inline platform::picture blank_screen() {
    platform::picture shown;
    shown.width = 720;
    shown.height = 348;
    shown.bits.assign(static_cast<std::size_t>(shown.stride() * shown.height), 0);
    return shown;
}

inline void light(platform::picture& shown, int x, int y) {
    shown.bits[static_cast<std::size_t>(y * shown.stride() + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// The full-size screen with a large "F" whose bar and stem are of different thickness.
inline platform::picture screen_with_f() {
    platform::picture shown = blank_screen();
    for (int y = 40; y < 300; ++y)
        for (int x = 100; x < 140; ++x) light(shown, x, y);    // stem
    for (int y = 40; y < 70; ++y)
        for (int x = 140; x < 400; ++x) light(shown, x, y);    // top bar
    for (int y = 150; y < 165; ++y)
        for (int x = 140; x < 300; ++x) light(shown, x, y);    // middle bar, thinner and shorter
    light(shown, 719, 347);                                    // lone corner pixel
    return shown;
}

// The full-size screen filled with noise that no compressor shrinks much.
inline platform::picture screen_of_noise() {
    platform::picture shown = blank_screen();
    std::uint32_t state = 12345;
    for (auto& byte : shown.bits) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return shown;
}

}  // namespace test_support
