#include "platform/console/key_decoder.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint8_t byte_escape = 0x1B;
constexpr std::uint8_t byte_csi = '[';  // ESC [ : control sequence
constexpr std::uint8_t byte_ss3 = 'O';  // ESC O : single shift 3, the keypad's application mode
// Far longer than any sequence a terminal sends for a key (modified keys and mouse reports
// take under 20 bytes): a sequence that runs on is given up here, its bytes so far dropped
// and the rest read as keys, so that bytes which never end a sequence cost no more than
// other bytes.
constexpr std::size_t longest_key_sequence = 64;

decoded_key key_of(std::uint16_t code, std::size_t consumed) { return {decoded_key::key, code, consumed}; }
decoded_key ignored(std::size_t consumed) { return {decoded_key::ignored, 0, consumed}; }
decoded_key need_more() { return {}; }

// The final letter of ESC [ ... or ESC O ...; 0 for no key.
std::uint16_t key_for_letter(std::uint8_t letter) {
    switch (letter) {
        case 'A': return key::up;
        case 'B': return key::down;
        case 'C': return key::right;
        case 'D': return key::left;
        case 'H': return key::home;
        case 'F': return key::end;
        default: return 0;
    }
}

// ESC [ n ~, by its first parameter n; 0 for no key.
std::uint16_t key_for_number(int number) {
    switch (number) {
        case 1:
        case 7: return key::home;
        case 4:
        case 8: return key::end;
        case 5: return key::page_up;
        case 6: return key::page_down;
        default: return 0;
    }
}

int first_parameter(std::span<const std::uint8_t> parameters) {
    int number = 0;
    for (const std::uint8_t b : parameters) {
        if (b < '0' || b > '9') break;
        number = number * 10 + (b - '0');
        if (number > 999) return 0;
    }
    return number;
}

decoded_key finish(std::uint16_t code, std::size_t consumed) {
    return code != 0 ? key_of(code, consumed) : ignored(consumed);
}

// bytes begins with ESC [: parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, a final
// byte 40h-7Eh.
decoded_key decode_control_sequence(std::span<const std::uint8_t> bytes, bool more_may_come) {
    const std::size_t looked_at = std::min(bytes.size(), longest_key_sequence);
    for (std::size_t i = 2; i < looked_at; ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= 0x20 && b <= 0x3F) continue;
        if (b < 0x40 || b > 0x7E) return ignored(i);  // broken off by a byte of another key
        if (b == '~') return finish(key_for_number(first_parameter(bytes.subspan(2, i - 2))), i + 1);
        return finish(key_for_letter(b), i + 1);
    }
    if (looked_at == longest_key_sequence) return ignored(looked_at);
    return more_may_come ? need_more() : ignored(bytes.size());
}

decoded_key decode_escape(std::span<const std::uint8_t> bytes, bool more_may_come) {
    if (bytes.size() == 1) return more_may_come ? need_more() : key_of(key::escape, 1);
    if (bytes[1] == byte_csi) return decode_control_sequence(bytes, more_may_come);
    if (bytes[1] != byte_ss3) return key_of(key::escape, 1);  // the next byte is a key of its own
    if (bytes.size() == 2) return more_may_come ? need_more() : ignored(2);
    return finish(key_for_letter(bytes[2]), 3);
}

}  // namespace

decoded_key decode_key(std::span<const std::uint8_t> bytes, bool more_may_come) {
    const std::uint8_t first = bytes[0];
    switch (first) {
        case byte_escape: return decode_escape(bytes, more_may_come);
        case '\n':
        case '\r': return key_of(key::enter, 1);
        case 0x7F:
        case 0x08: return key_of(key::backspace, 1);
        case byte_ctrl_c: return {decoded_key::brk, 0, 1};
        default: return key_of(first, 1);
    }
}

}  // namespace platform
