/*
 * Settles the terminal settings, then builds the monitor from them. choose_terminal checks the
 * settings before it looks for graphics, so a bad one is reported without the terminal being asked
 * anything. Its result carries either an error or a usable choice, and open_terminal_monitor turns
 * the first into a choice with no monitor and the second into a terminal_monitor writing to
 * standard output.
 */
#include "platform/monitors/terminal/open_terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/monitors/terminal/tty_port.h"

namespace platform {

namespace {

// Long enough for a terminal at the far end of a slow ssh link; only a terminal that
// never answers makes the program wait this long, once, before its prompt.
constexpr int attributes_timeout_ms = 400;

std::string graphics_error(const terminal_identity& identity) {
    if (identity.override_choice.empty() || graphics_named(identity.override_choice)) return {};
    return "DVIPEEK_TERMINAL_GRAPHICS=" + identity.override_choice +
           ": no such terminal graphics (braille, sixel, kitty)";
}

terminal_graphics graphics_for(const terminal_identity& identity, const monitor_surroundings& surroundings) {
    if (const auto known = graphics_without_query(identity)) return *known;
    // The query function may be empty, as standard_terminal_attributes returns it when the two
    // streams are not one terminal; calling an empty std::function throws.
    if (!surroundings.stdout_is_terminal || !surroundings.terminal_attributes)
        return terminal_graphics::braille;
    return graphics_from_attributes(surroundings.terminal_attributes());
}

}  // namespace

terminal_choice choose_terminal(const monitor_surroundings& surroundings) {
    const terminal_identity identity = identity_from(surroundings.environment);
    if (std::string error = graphics_error(identity); !error.empty())
        return {terminal_graphics::braille, false, error};
    const std::string mouse = surroundings.environment("DVIPEEK_MOUSE").value_or("");
    // Unset and empty both count as on. The match is exact, so "OFF" is an error.
    if (!mouse.empty() && mouse != "on" && mouse != "off")
        return {terminal_graphics::braille, false,
                "DVIPEEK_MOUSE=" + mouse + ": no such mouse setting (on, off)"};
    return {graphics_for(identity, surroundings), mouse != "off" && surroundings.keys_from_terminal, {}};
}

monitor_choice open_terminal_monitor(const terminal_choice& choice) {
    // Tested before anything is built, so a bad setting never creates a port.
    if (!choice.error.empty()) return {nullptr, choice.error, monitor_choice::bad_setting};
    return {std::make_unique<terminal_monitor>(choice.graphics, std::make_unique<tty_port>(STDOUT_FILENO),
                                               choice.mouse),
            {}};
}

monitor_choice open_terminal_monitor(const monitor_surroundings& surroundings) {
    return open_terminal_monitor(choose_terminal(surroundings));
}

std::function<std::string()> standard_terminal_attributes() {
    if (!keys_from_standard_terminal()) return {};
    // Nothing is sent here: the query goes out, and the wait of up to 400 ms begins, when the
    // caller runs the function.
    return [] { return ask_primary_attributes(STDIN_FILENO, STDOUT_FILENO, attributes_timeout_ms); };
}

// The same terminal device on both: what the monitor asks the terminal, it answers there.
bool keys_from_standard_terminal() {
    struct stat in = {}, out = {};
    // isatty alone would accept input from one window and output to another; st_rdev, the number
    // of the device itself, tells them apart. The comparison comes last because both fstat calls
    // must have filled their structures first.
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 && fstat(STDIN_FILENO, &in) == 0 &&
           fstat(STDOUT_FILENO, &out) == 0 && in.st_rdev == out.st_rdev;
}

}  // namespace platform
