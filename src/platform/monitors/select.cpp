#include "platform/monitors/select.h"

#include <array>

namespace platform {

namespace {

using monitor_maker = std::unique_ptr<monitor> (*)(const monitor_surroundings&);

struct monitor_kind {
    std::string_view name;
    monitor_maker make;
};

std::unique_ptr<monitor> no_monitor(const monitor_surroundings&) { return nullptr; }

// The best monitor the surroundings offer.
std::unique_ptr<monitor> automatic_monitor(const monitor_surroundings& surroundings) {
    return no_monitor(surroundings);
}

constexpr std::array monitor_kinds = {
    monitor_kind{"auto", automatic_monitor},
    monitor_kind{"none", no_monitor},
};

std::string known_names() {
    std::string names;
    for (const auto& kind : monitor_kinds) {
        if (!names.empty()) names += ", ";
        names += kind.name;
    }
    return names;
}

}  // namespace

monitor_choice select_monitor(std::string_view setting, const monitor_surroundings& surroundings) {
    if (setting.empty()) setting = "auto";
    for (const auto& kind : monitor_kinds) {
        if (kind.name == setting) return {kind.make(surroundings), {}};
    }
    return {nullptr, "DVIPEEK_MONITOR=" + std::string(setting) + ": no such monitor (" + known_names() + ")"};
}

}  // namespace platform
