// Turns the bytes a terminal sends for a key into the DOS console's key codes: an
// ordinary key's character code, or an extended key's scan code shifted left by 8; and
// its mouse reports (SGR, ESC [ < b ; x ; y M or m, and the older ESC [ M b x y) into
// reports of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/console/mouse_report.h"
#include "platform/keys.h"

namespace platform {

inline constexpr std::uint8_t byte_ctrl_c = 0x03;
inline constexpr std::uint8_t byte_ctrl_z = 0x1A;

struct decoded_key {
    enum kind_t {
        key,          // code holds the key
        ignored,      // a sequence of no key we know, consumed whole
        brk,          // Ctrl-C
        need_more,    // the bytes so far begin a sequence; wait for the rest
        mouse_input,  // a mouse report, in report
    } kind = need_more;
    std::uint16_t code = 0;
    std::size_t consumed = 0;
    mouse_report report = {};
    bool operator==(const decoded_key&) const = default;
};

// Decodes the first key in bytes (at least one). more_may_come is false once the wait
// for the rest of a sequence is over: an ESC then stands alone, and an unfinished
// sequence is dropped.
decoded_key decode_key(std::span<const std::uint8_t> bytes, bool more_may_come);

}  // namespace platform
