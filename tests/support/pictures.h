// Pictures for the tests: drawn as rows of text ('#' lit) so that a flip, a swap or a shift
// shows at a glance, as sets of lit points for comparing what was drawn with what is shown,
// and the card's full screen blank, with an "F" or with noise.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/card/picture.h"

namespace test_support {

using point = std::pair<int, int>;

inline void light(platform::picture& shown, int x, int y) {
    shown.bits[static_cast<std::size_t>(y * shown.stride() + x / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// A blank picture of the given size.
inline platform::picture blank_picture(int width, int height) {
    platform::picture shown;
    shown.width = width;
    shown.height = height;
    shown.bits.assign(static_cast<std::size_t>(shown.stride() * shown.height), 0);
    return shown;
}

// A blank picture of the card's full size.
inline platform::picture blank_screen() { return blank_picture(720, 348); }

inline platform::picture picture_of(const std::vector<std::string>& rows) {
    platform::picture shown =
        blank_picture(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') light(shown, x, y);
    return shown;
}

// A picture of the given size with the points lit.
inline platform::picture picture_with(int width, int height, const std::set<point>& points) {
    platform::picture shown = blank_picture(width, height);
    for (const auto& [x, y] : points) light(shown, x, y);
    return shown;
}

inline std::set<point> lit_points(const platform::picture& shown) {
    std::set<point> points;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (shown.lit(x, y)) points.insert({x, y});
        }
    }
    return points;
}

// Lit pixels in row y from column x0 on, up to the first dark one.
inline int lit_run(const platform::picture& shown, int x0, int y) {
    int x = x0;
    while (x < shown.width && shown.lit(x, y)) ++x;
    return x - x0;
}

// A large "F" on the card's screen, asymmetric so that flips, swaps and shifts show, its bar
// and stem of different thickness so that a scale that mixes up across and down shows, and
// the screen's four corners, so that a lost edge shows.
inline std::set<point> f_shape() {
    std::set<point> points = {{0, 0}, {719, 0}, {0, 347}, {719, 347}};
    auto fill = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) points.insert({x, y});
    };
    fill(100, 140, 40, 300);   // stem
    fill(140, 400, 40, 70);    // top bar
    fill(140, 300, 150, 165);  // middle bar, thinner and shorter
    return points;
}

// The card's full screen showing f_shape.
inline platform::picture screen_with_f() { return picture_with(720, 348, f_shape()); }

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
