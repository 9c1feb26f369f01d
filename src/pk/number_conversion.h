// Truncation of computed sizes towards zero into the integer widths the font records
// hold. A value outside the width (only a damaged file gives one) is held at its limit,
// and one that is not a number becomes 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

template <class Int>
Int truncate_to(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

inline std::int32_t truncate_to_int32(double value) { return truncate_to<std::int32_t>(value); }
inline std::int16_t truncate_to_int16(double value) { return truncate_to<std::int16_t>(value); }
