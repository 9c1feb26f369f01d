// The metrics of a TeX font metric (TFM) file that a PK file of the font repeats: the
// checksum, the design size and each character's width, with its height for those who
// measure glyphs against it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct tfm_character {
    bool exists = false;
    std::int32_t width = 0;   // fix_word, in units of the design size
    std::int32_t height = 0;  // likewise
};

struct tfm_metrics {
    std::uint32_t checksum = 0;
    std::int32_t design_size = 0;  // fix_word, in points
    std::array<tfm_character, 256> characters{};
};

struct tfm_reading {
    tfm_metrics metrics;
    std::string problem;  // empty when the file is whole
};

// A fix_word's unit: 1.0 is 2^20.
inline constexpr double fix_word_unit = 1048576.0;

// The metrics of a TFM file's bytes; a file whose lengths do not add up, or whose indices
// point outside its tables, is refused with a reason.
tfm_reading read_tfm(const std::vector<std::uint8_t>& bytes);

}  // namespace platform
