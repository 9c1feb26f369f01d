#include "render/units.h"

#include <cmath>

#include "common/position.h"
#include "common/program.h"

std::uint32_t conversion_factor(std::int32_t num, std::int32_t den, std::int16_t resolution) {
    const double ratio =
        static_cast<double>(static_cast<float>(num)) / static_cast<double>(static_cast<float>(den));
    const double per_unit = static_cast<double>(static_cast<float>(resolution)) / 254000.0;
    const float pixels_per_unit = static_cast<float>(ratio * per_unit);
    const double factor = 1.0 / static_cast<double>(pixels_per_unit) + 0.5;
    // A num or den of 0 or below (forbidden by the format) would give no usable unit and
    // a division by zero later on.
    if (!(factor >= 1.0 && factor < 4294967296.0)) {
        error_exit_with("DVI units num = %d, den = %d cannot be converted to pixels", num, den);
    }
    return static_cast<std::uint32_t>(factor);
}

void move_right(std::int32_t distance) { move_by(pos.h, pos.hh, distance, pos.h_per_pixel); }

void move_down(std::int32_t distance) { move_by(pos.v, pos.vv, distance, pos.v_per_pixel); }

void char_advance(std::int32_t width) { move_right(width); }
