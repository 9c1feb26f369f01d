// The UTF-8 characters the console and the card's text screen take apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

struct utf8_character {
    char32_t character = 0;
    std::size_t length = 1;
    bool valid = false;
};

// The character of the well-formed UTF-8 sequence at the start of text (lead byte 80h or
// above) and its length; length 1 and not valid for any other byte. Overlong forms,
// surrogates and numbers past 10FFFFh are not well-formed.
inline utf8_character utf8_at(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t length = 0;
    char32_t character = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, character = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, character = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, character = lead & 0x07;
    if (length == 0 || text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if ((byte & 0xC0) != 0x80) return {};
        character = character << 6 | (byte & 0x3F);
    }
    const bool overlong = (length == 3 && character < 0x800) || (length == 4 && character < 0x10000);
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    if (overlong || surrogate || character > 0x10FFFF) return {};
    return {character, length, true};
}

}  // namespace platform
