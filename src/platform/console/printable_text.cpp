#include "platform/console/printable_text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace platform {

namespace {

// The length of the well-formed UTF-8 character at the start of text; 0 if none starts there.
std::size_t utf8_length(std::string_view text) {
    const utf8_character c = utf8_at(text);
    return c.valid ? c.length : 0;
}

bool is_c0_control(std::uint8_t byte, bool keep_lines) {
    if (keep_lines && (byte == '\n' || byte == '\t')) return false;
    return byte < 0x20 || byte == 0x7F;
}
bool is_c1_control(std::uint8_t byte) { return byte >= 0x80 && byte <= 0x9F; }

std::string with_controls_shown(std::string_view text, bool keep_lines) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text[0]);
        std::size_t taken = 1;
        if (byte < 0x80) {
            shown += is_c0_control(byte, keep_lines) ? '?' : text[0];
        } else if (const std::size_t length = utf8_length(text); length != 0) {
            taken = length;
            const bool encoded_c1 =
                length == 2 && byte == 0xC2 && is_c1_control(static_cast<std::uint8_t>(text[1]));
            if (encoded_c1)
                shown += '?';
            else
                shown.append(text.substr(0, length));
        } else {
            shown += is_c1_control(byte) ? '?' : text[0];
        }
        text.remove_prefix(taken);
    }
    return shown;
}

}  // namespace

std::string printable(std::string_view text) { return with_controls_shown(text, true); }

std::string printable_field(std::string_view text) { return with_controls_shown(text, false); }

}  // namespace platform
