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

// The button byte's fields, as xterm encodes them in both report forms.
constexpr int button_bits = 0x03;
constexpr int motion_bit = 0x20;
constexpr int wheel_bit = 0x40;
constexpr int extra_buttons_bit = 0x80;  // buttons 8 to 11
constexpr int no_button = 3;             // the older form's release

decoded_key mouse_of(int buttons, bool released, int column, int row, std::size_t consumed) {
    mouse_report report;
    report.column = column;
    report.row = row;
    report.button = buttons & button_bits;
    if ((buttons & extra_buttons_bit) != 0) {
        report.kind = mouse_report::other;
    } else if ((buttons & wheel_bit) != 0) {
        report.kind = report.button == 0   ? mouse_report::wheel_up
                      : report.button == 1 ? mouse_report::wheel_down
                                           : mouse_report::other;
    } else if ((buttons & motion_bit) != 0) {
        report.kind = report.button == no_button ? mouse_report::other : mouse_report::drag;
    } else if (released || report.button == no_button) {
        report.kind = mouse_report::release;
    } else {
        report.kind = mouse_report::press;
    }
    return {decoded_key::mouse_input, 0, consumed, report};
}

// ESC [ < b ; x ; y M (press, motion, wheel) or m (release), the parameters between.
decoded_key sgr_mouse(std::span<const std::uint8_t> parameters, bool released, std::size_t consumed) {
    int fields[3] = {0, 0, 0};
    std::size_t field = 0;
    for (const std::uint8_t b : parameters) {
        if (b == ';') {
            if (++field == 3) return ignored(consumed);
        } else if (b >= '0' && b <= '9' && fields[field] <= 99999) {
            fields[field] = fields[field] * 10 + (b - '0');
        } else {
            return ignored(consumed);
        }
    }
    if (field != 2) return ignored(consumed);
    return mouse_of(fields[0], released, fields[1], fields[2], consumed);
}

// ESC [ M and three bytes, each a value plus 32: what a terminal that knows no SGR reports
// sends. Its bytes must not be read as keys.
decoded_key legacy_mouse(std::span<const std::uint8_t> bytes, bool more_may_come) {
    constexpr std::size_t length = 6;
    if (bytes.size() < length) return more_may_come ? need_more() : ignored(bytes.size());
    return mouse_of(bytes[3] - 32, false, bytes[4] - 32, bytes[5] - 32, length);
}

// bytes begins with ESC [: parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, a final
// byte 40h-7Eh.
decoded_key decode_control_sequence(std::span<const std::uint8_t> bytes, bool more_may_come) {
    if (bytes.size() >= 3 && bytes[2] == 'M') return legacy_mouse(bytes, more_may_come);
    const std::size_t looked_at = std::min(bytes.size(), longest_key_sequence);
    for (std::size_t i = 2; i < looked_at; ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= 0x20 && b <= 0x3F) continue;
        if (b < 0x40 || b > 0x7E) return ignored(i);  // broken off by a byte of another key
        if (bytes[2] == '<' && (b == 'M' || b == 'm'))
            return sgr_mouse(bytes.subspan(3, i - 3), b == 'm', i + 1);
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
