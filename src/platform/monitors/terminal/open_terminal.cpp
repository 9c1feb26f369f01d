#include "platform/monitors/terminal/open_terminal.h"

#include <unistd.h>

#include "platform/monitors/terminal/tty_port.h"

namespace platform {

namespace {

// Long enough for a terminal at the far end of a slow ssh link; only a terminal that
// never answers makes the program wait this long, once, before its prompt.
constexpr int attributes_timeout_ms = 400;

terminal_graphics ask_the_terminal(const monitor_surroundings& surroundings) {
    if (!surroundings.stdout_is_terminal || isatty(STDIN_FILENO) != 1) return terminal_graphics::braille;
    return graphics_from_attributes(
        ask_primary_attributes(STDIN_FILENO, STDOUT_FILENO, attributes_timeout_ms));
}

}  // namespace

monitor_choice open_terminal_monitor(const monitor_surroundings& surroundings) {
    const terminal_identity identity = identity_from(surroundings.environment);
    if (!identity.override_choice.empty() && !graphics_named(identity.override_choice))
        return {nullptr,
                "DVIPEEK_TERMINAL_GRAPHICS=" + identity.override_choice +
                    ": no such terminal graphics (braille, sixel, kitty)",
                monitor_choice::bad_setting};
    const auto known = graphics_without_query(identity);
    const terminal_graphics graphics = known ? *known : ask_the_terminal(surroundings);
    return {std::make_unique<terminal_monitor>(graphics, std::make_unique<tty_port>(STDOUT_FILENO)), {}};
}

}  // namespace platform
