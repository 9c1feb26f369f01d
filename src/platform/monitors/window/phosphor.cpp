#include "platform/monitors/window/phosphor.h"

#include <array>

namespace platform {

namespace {

struct phosphor {
    std::string_view name;
    std::uint32_t colour;
};

constexpr std::array phosphors = {
    phosphor{"white", 0xFFFFFF}, phosphor{"green", 0x33FF33},  // P1, as on the green screens of the time
    phosphor{"amber", 0xFFB000},                               // P3
};

}  // namespace

phosphor_choice phosphor_named(std::string_view name) {
    if (name.empty()) return {};
    for (const phosphor& p : phosphors) {
        if (p.name == name) return {p.colour, {}};
    }
    return {0, "DVIPEEK_PHOSPHOR=" + std::string(name) + ": no such phosphor (white, green, amber)"};
}

}  // namespace platform
