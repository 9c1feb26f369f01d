// The colour of a monochrome monitor's lit pixels, from DVIPEEK_PHOSPHOR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct phosphor_choice {
    std::uint32_t colour = 0xFFFFFF;  // 0xRRGGBB
    std::string error;                // for a name of no phosphor; empty otherwise
};

// white (the default, also for an empty name), green (P1) or amber (P3).
phosphor_choice phosphor_named(std::string_view name);

}  // namespace platform
