// Pictures as sets of lit points, for comparing what was drawn with what is shown.
#pragma once

#include <set>
#include <utility>

#include "platform/card/picture.h"

namespace card_pictures {

using point = std::pair<int, int>;

inline std::set<point> lit_points(const platform::picture& shown) {
    std::set<point> points;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (shown.lit(x, y)) points.insert({x, y});
        }
    }
    return points;
}

// An asymmetric shape, so that flips, swaps and shifts show, and the four corners of the
// card's screen.
inline std::set<point> f_shape() {
    std::set<point> points = {{0, 0}, {719, 0}, {0, 347}, {719, 347}};
    for (int y = 50; y < 150; ++y) {
        for (int x = 100; x < 104; ++x) points.insert({x, y});
    }
    for (int x = 100; x < 160; ++x) {
        for (int y = 50; y < 54; ++y) points.insert({x, y});
        if (x < 140) {
            for (int y = 95; y < 99; ++y) points.insert({x, y});
        }
    }
    return points;
}

}  // namespace card_pictures
