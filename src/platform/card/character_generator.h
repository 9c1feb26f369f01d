// The card's character generator: the glyph of each of the 256 character codes, 8 dots
// across and 14 scan lines down, and the character set it draws (code page 437), for
// whoever turns text into codes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

inline constexpr int glyph_scan_lines = 14;

struct character_generator {
    // Row 0 is the top scan line; bit 7 the leftmost dot.
    std::array<std::array<std::uint8_t, glyph_scan_lines>, 256> glyphs;
    // The Unicode character each code shows.
    std::array<std::uint16_t, 256> unicode;

    // The code that shows a Unicode character; none for characters it cannot show.
    std::optional<std::uint8_t> code_of(char32_t character) const {
        for (int code = 0; code < 256; ++code) {
            if (unicode[static_cast<std::size_t>(code)] == character) return static_cast<std::uint8_t>(code);
        }
        return std::nullopt;
    }
};

// Terminus Font, freely licensed, in place of a maker's ROM.
extern const character_generator terminus_8x14;

}  // namespace platform
