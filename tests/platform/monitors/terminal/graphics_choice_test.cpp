/*
 * Checks how a drawing method is chosen for a terminal, using tables of inputs and expected
 * choices, so no real terminal is needed. The steps are tested apart: reading an identity through
 * a lookup function, deciding from that identity alone, parsing an override's name, and deciding
 * from the terminal's reply to a query. An empty optional from the identity step means the
 * terminal has to be asked, and the reply step then gives a definite choice for any of the replies
 * listed.
 */
#include "platform/monitors/terminal/graphics_choice.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal_graphics;
using platform::terminal_identity;

constexpr auto braille = terminal_graphics::braille;
constexpr auto sixel = terminal_graphics::sixel;
constexpr auto kitty = terminal_graphics::kitty;

terminal_identity with_term(std::string term) {
    terminal_identity identity;
    identity.term = std::move(term);
    return identity;
}

TEST(GraphicsChoice, before_any_query) {
    // The kitty window id is still set inside tmux, so this identity holds evidence for both. The
    // tmux evidence has to win, which is why an empty choice is expected and not kitty.
    terminal_identity in_tmux_of_kitty = with_term("tmux-256color");
    in_tmux_of_kitty.tmux = "/tmp/tmux-0/default,1,0";
    in_tmux_of_kitty.kitty_window_id = "1";
    terminal_identity wezterm = with_term("xterm-256color");
    wezterm.term_program = "WezTerm";
    terminal_identity ghostty = with_term("xterm-256color");
    ghostty.term_program = "ghostty";
    terminal_identity screen = with_term("xterm-256color");
    screen.screen_session = "1234.pts-0.host";
    // Copied from the screen session, whose own answer is braille, so a sixel result can come only
    // from the override.
    terminal_identity forced = screen;
    forced.override_choice = "sixel";
    // The same TERM without the override gives no choice at all, so octants are reached here by
    // name alone.
    terminal_identity octants = with_term("xterm-256color");
    octants.override_choice = "octant";
    // The TERM would give kitty by itself; getting kitty back shows that the unknown name was
    // passed over, not treated as a refusal.
    terminal_identity misspelt = with_term("xterm-kitty");
    misspelt.override_choice = "sixels";

    const struct {
        const char* what;
        terminal_identity identity;
        std::optional<terminal_graphics> choice;
    } cases[] = {
        {"kitty by its TERM", with_term("xterm-kitty"), kitty},
        {"ghostty by its TERM", with_term("xterm-ghostty"), kitty},
        {"WezTerm", wezterm, kitty},
        {"ghostty", ghostty, kitty},
        {"xterm: ask", with_term("xterm-256color"), std::nullopt},
        {"octants by name only", octants, terminal_graphics::octant},
        {"screen by its TERM", with_term("screen.xterm-256color"), braille},
        {"screen by its session", screen, braille},
        {"tmux, even inside kitty: ask tmux", in_tmux_of_kitty, std::nullopt},
        {"the override wins", forced, sixel},
        {"an unknown override is no override", misspelt, kitty},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::graphics_without_query(c.identity), c.choice) << c.what;
}

// Sixel needs a whole field equal to 4 and the closing c. The 4 may stand first, in the middle or
// last, but 14, 22 and 44 do not count, and a reply cut off after the 4 falls back to braille.
TEST(GraphicsChoice, from_the_primary_attributes_reply) {
    const struct {
        const char* reply;
        terminal_graphics choice;
    } cases[] = {
        {"\x1b[?62;4;6;22c", sixel},  // xterm as a VT340
        {"\x1b[?64;1;2;4;6;9;15;22c", sixel},
        {"\x1b[?63;1;2;6;22;4c", sixel},  // 4 last
        {"\x1b[?4c", sixel},
        {"\x1b[?1;2c", braille},       // tmux 3.3, a VT100
        {"\x1b[?62;14;22c", braille},  // 14 and 22 hold a 4 but are not it
        {"\x1b[?62;44c", braille},
        {"\x1b[?62;4", braille},  // cut short by the timeout
        {"", braille},            // no answer: a dumb terminal
        {"x\x1b[?62;4c", sixel},  // a key typed just before the reply
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::graphics_from_attributes(c.reply), c.choice)
            << testing::PrintToString(std::string(c.reply));
}

TEST(GraphicsChoice, names_of_the_override) {
    EXPECT_EQ(platform::graphics_named("braille"), braille);
    EXPECT_EQ(platform::graphics_named("sixel"), sixel);
    EXPECT_EQ(platform::graphics_named("kitty"), kitty);
    EXPECT_EQ(platform::graphics_named("octant"), terminal_graphics::octant);
    // Names match by exact case, and an empty override counts as none.
    EXPECT_EQ(platform::graphics_named("Sixel"), std::nullopt);
    EXPECT_EQ(platform::graphics_named(""), std::nullopt);
}

TEST(GraphicsChoice, identity_reads_the_variables) {
    // The six values all differ, so a variable stored in the wrong field makes a comparison below
    // fail.
    const std::map<std::string, std::string> env = {{"DVIPEEK_TERMINAL_GRAPHICS", "kitty"},
                                                    {"TERM", "xterm"},
                                                    {"TERM_PROGRAM", "WezTerm"},
                                                    {"KITTY_WINDOW_ID", "3"},
                                                    {"TMUX", "/tmp/t,1,0"},
                                                    {"STY", "9.pts"}};
    const terminal_identity identity =
        platform::identity_from([&](const std::string& name) -> std::optional<std::string> {
            // A name that is absent gives an empty optional, which keeps unset apart from set but
            // empty.
            const auto found = env.find(name);
            if (found == env.end()) return std::nullopt;
            return found->second;
        });
    EXPECT_EQ(identity.override_choice, "kitty");
    EXPECT_EQ(identity.term, "xterm");
    EXPECT_EQ(identity.term_program, "WezTerm");
    EXPECT_EQ(identity.kitty_window_id, "3");
    EXPECT_EQ(identity.tmux, "/tmp/t,1,0");
    EXPECT_EQ(identity.screen_session, "9.pts");
}

}  // namespace
