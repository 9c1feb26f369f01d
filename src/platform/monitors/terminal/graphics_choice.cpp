/*
 * Picks the terminal output in two stages. identity_from copies the variables that matter into a
 * record, and graphics_without_query judges from that record alone. Where it gives none, the
 * caller passes the terminal's reply to graphics_from_attributes, which can answer only Sixel or
 * braille. Octants therefore come only from the override.
 */
#include "platform/monitors/terminal/graphics_choice.h"

#include <charconv>

namespace platform {

namespace {

constexpr int sixel_attribute = 4;

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool inside_screen(const terminal_identity& identity) {
    // tmux is ruled out first because it commonly sets TERM to a name starting with "screen" as
    // well.
    return identity.tmux.empty() &&
           (!identity.screen_session.empty() || starts_with(identity.term, "screen"));
}

// Terminals known to draw kitty graphics. Inside tmux the variables may be the outer
// terminal's, and tmux does not pass the protocol on, so they do not count there.
bool draws_kitty(const terminal_identity& identity) {
    if (!identity.tmux.empty()) return false;
    return identity.term == "xterm-kitty" || identity.term == "xterm-ghostty" ||
           !identity.kitty_window_id.empty() || identity.term_program == "WezTerm" ||
           identity.term_program == "ghostty";
}

}  // namespace

terminal_identity identity_from(const environment_lookup& environment) {
    auto value = [&](const char* name) { return environment(name).value_or(""); };
    // The order must match the fields of terminal_identity: all are strings, so a swap would still
    // compile.
    return {value("DVIPEEK_TERMINAL_GRAPHICS"), value("TERM"), value("TERM_PROGRAM"),
            value("KITTY_WINDOW_ID"),           value("TMUX"), value("STY")};
}

std::optional<terminal_graphics> graphics_named(std::string_view name) {
    if (name == "braille") return terminal_graphics::braille;
    if (name == "octant") return terminal_graphics::octant;
    if (name == "sixel") return terminal_graphics::sixel;
    if (name == "kitty") return terminal_graphics::kitty;
    return std::nullopt;
}

std::optional<terminal_graphics> graphics_without_query(const terminal_identity& identity) {
    // The override wins even inside screen or tmux; an empty or unknown word falls through to the
    // tests below.
    if (auto named = graphics_named(identity.override_choice)) return named;
    // Comes before the kitty test, since a shell inside screen can inherit KITTY_WINDOW_ID from
    // the terminal outside.
    if (inside_screen(identity)) return terminal_graphics::braille;
    if (draws_kitty(identity)) return terminal_graphics::kitty;
    return std::nullopt;
}

terminal_graphics graphics_from_attributes(std::string_view reply) {
    const auto start = reply.find("\x1b[?");
    if (start == std::string_view::npos) return terminal_graphics::braille;
    const auto end = reply.find('c', start);
    if (end == std::string_view::npos) return terminal_graphics::braille;  // cut short: trust none of it
    // Keeps what lies between the introducer and the final c: "62;4" from "ESC [ ? 62 ; 4 c".
    std::string_view rest = reply.substr(start + 3, end - start - 3);
    while (!rest.empty()) {
        int attribute = 0;
        const auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), attribute);
        // The number must fill its whole field, so neither 14 nor "4x" counts; an empty or
        // overflowing field is passed over.
        if (error == std::errc{} && attribute == sixel_attribute &&
            (next == rest.data() + rest.size() || *next == ';'))
            return terminal_graphics::sixel;
        const auto separator = rest.find(';');
        if (separator == std::string_view::npos) break;
        rest.remove_prefix(separator + 1);
    }
    return terminal_graphics::braille;
}

}  // namespace platform
