#include "platform/monitors/terminal/open_terminal.h"

#include <unistd.h>

#include "platform/monitors/terminal/tty_port.h"

namespace platform {

namespace {

// Long enough for a terminal at the far end of a slow ssh link; only a terminal that
// never answers makes the program wait this long, once, before its prompt.
constexpr int attributes_timeout_ms = 400;

}  // namespace

terminal_graphics_choice choose_terminal_graphics(const monitor_surroundings& surroundings) {
    const terminal_identity identity = identity_from(surroundings.environment);
    if (!identity.override_choice.empty() && !graphics_named(identity.override_choice))
        return {terminal_graphics::braille, "DVIPEEK_TERMINAL_GRAPHICS=" + identity.override_choice +
                                                ": no such terminal graphics (braille, sixel, kitty)"};
    if (const auto known = graphics_without_query(identity)) return {*known, {}};
    if (!surroundings.stdout_is_terminal || !surroundings.terminal_attributes) return {};
    return {graphics_from_attributes(surroundings.terminal_attributes()), {}};
}

monitor_choice open_terminal_monitor(const terminal_graphics_choice& choice) {
    if (!choice.error.empty()) return {nullptr, choice.error, monitor_choice::bad_setting};
    return {std::make_unique<terminal_monitor>(choice.graphics, std::make_unique<tty_port>(STDOUT_FILENO)),
            {}};
}

monitor_choice open_terminal_monitor(const monitor_surroundings& surroundings) {
    return open_terminal_monitor(choose_terminal_graphics(surroundings));
}

std::function<std::string()> standard_terminal_attributes() {
    if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) return {};
    return [] { return ask_primary_attributes(STDIN_FILENO, STDOUT_FILENO, attributes_timeout_ms); };
}

}  // namespace platform
