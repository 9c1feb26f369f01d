// The terminal and window monitors as DVIPEEK_MONITOR and auto choose them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "platform/monitors/select.h"
#include "platform/monitors/terminal/terminal_monitor.h"
#include "platform/monitors/window/window_monitor.h"
#include "support/environment_table.h"

namespace {

using platform::monitor_surroundings;
using platform::terminal_graphics;

using test_support::lookup_in;

// SDL looks at the process's own DISPLAY; these tests need it to find none.
class WithoutDisplay : public testing::Test {
protected:
    // Each value is copied into saved_ before unsetenv runs, because the pointer getenv returns
    // need not outlive a change to the environment. A variable that was not set gets no entry.
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            if (const char* value = std::getenv(name)) saved_[name] = value;
            unsetenv(name);
        }
    }
    void TearDown() override {
        // Only names that had a value come back, so a variable absent before the test stays absent
        // after it. An empty but set value is restored as empty, since getenv returned a non-null
        // pointer for it.
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    // GoogleTest builds a new fixture object for each test, so this map starts empty and holds one
    // test's values.
    std::map<std::string, std::string> saved_;
};

// Gives nullopt both when nothing was chosen and when the chosen monitor is no terminal_monitor,
// since dynamic_cast yields null in either case. The choice keeps ownership; the pointer is used
// only within this call.
std::optional<terminal_graphics> terminal_graphics_of(const platform::monitor_choice& choice) {
    const auto* terminal = dynamic_cast<const platform::terminal_monitor*>(choice.chosen.get());
    if (terminal == nullptr) return std::nullopt;
    return terminal->graphics();
}

// The cases run with standard output marked as no terminal and with no terminal_attributes set, so
// graphics can come only from the environment table or the braille default.
TEST_F(WithoutDisplay, terminal_takes_its_graphics_from_the_override_or_else_asks_nobody_off_a_terminal) {
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        terminal_graphics graphics;
    } cases[] = {
        {"override", {{"DVIPEEK_TERMINAL_GRAPHICS", "sixel"}}, terminal_graphics::sixel},
        {"kitty by TERM", {{"TERM", "xterm-kitty"}}, terminal_graphics::kitty},
        {"standard output no terminal: braille without a question",
         {{"TERM", "xterm"}},
         terminal_graphics::braille},
    };
    for (const auto& c : cases) {
        const platform::monitor_choice choice =
            platform::select_monitor("terminal", {false, lookup_in(c.env)});
        EXPECT_EQ(choice.error, "") << c.what;
        // An optional compared with a plain value is unequal when empty, so this also proves that
        // a terminal monitor was chosen.
        EXPECT_EQ(terminal_graphics_of(choice), c.graphics) << c.what;
    }
}

// The window case names no display, yet with SDL2 built in the phosphor error is the one expected:
// the setting must be judged before a window is tried. Without SDL2 the missing window monitor is
// reported instead, ahead of the phosphor.
TEST_F(WithoutDisplay, settings_that_name_nothing_are_refused) {
    const struct {
        const char* monitor;
        std::map<std::string, std::string> env;
        const char* error;
    } cases[] = {
        {"terminal",
         {{"DVIPEEK_TERMINAL_GRAPHICS", "ascii"}},
         "DVIPEEK_TERMINAL_GRAPHICS=ascii: no such terminal graphics (braille, sixel, kitty)"},
        {"window",
         {{"DVIPEEK_PHOSPHOR", "blue"}},
         platform::window_monitor_built_in() ? "DVIPEEK_PHOSPHOR=blue: no such phosphor (white, green, amber)"
                                             : "DVIPEEK_MONITOR=window: this dvipeek was built without SDL2"},
    };
    for (const auto& c : cases) {
        const platform::monitor_choice choice = platform::select_monitor(c.monitor, {true, lookup_in(c.env)});
        EXPECT_EQ(choice.chosen, nullptr) << c.monitor;
        EXPECT_EQ(choice.error, c.error) << c.monitor;
    }
}

TEST_F(WithoutDisplay, window_without_a_display_says_so) {
    const platform::monitor_choice choice = platform::select_monitor("window", {true, lookup_in({})});
    EXPECT_EQ(choice.chosen, nullptr);
    const std::string expected = platform::window_monitor_built_in()
                                     ? "DVIPEEK_MONITOR=window: no display: "
                                     : "DVIPEEK_MONITOR=window: this dvipeek was built without SDL2";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The reason that follows "no display: " is left free, and the whole text is printed on
    // failure.
    EXPECT_EQ(choice.error.rfind(expected, 0), 0u) << choice.error;
    // A window that cannot be had is cannot_open in both kinds of build, unlike the bad_setting
    // that a wrong value gives in the tests below.
    EXPECT_EQ(choice.fault, platform::monitor_choice::cannot_open);
}

TEST_F(WithoutDisplay, auto_falls_back_from_the_window_to_the_terminal_to_none) {
    const struct {
        const char* what;
        bool stdout_is_terminal;
        // This table reaches select_monitor through lookup_in only; the process's own DISPLAY
        // stays unset. Naming :99 here can make auto try a window, but SDL finds no display to
        // open it on.
        std::map<std::string, std::string> env;
        bool terminal;
    } cases[] = {
        {"a terminal", true, {}, true},
        {"a display named that cannot be reached, and a terminal", true, {{"DISPLAY", ":99"}}, true},
        {"neither", false, {{"DISPLAY", ":99"}}, false},
    };
    for (const auto& c : cases) {
        const platform::monitor_choice choice =
            platform::select_monitor("auto", {c.stdout_is_terminal, lookup_in(c.env)});
        EXPECT_EQ(choice.error, "") << c.what;
        EXPECT_EQ(terminal_graphics_of(choice).has_value(), c.terminal) << c.what;
        // An empty optional would also fit a monitor of another type, so the null check is what
        // shows that auto chose nothing. That outcome carries no error text.
        if (!c.terminal) {
            EXPECT_EQ(choice.chosen, nullptr) << c.what;
        }
    }
}

// A terminal that draws pixels comes before any window, whatever display is named; one
// that draws characters only after the window, which here cannot open. The terminal is
// asked what it draws once at most, and never where standard output is no terminal.
TEST_F(WithoutDisplay, auto_takes_a_terminal_that_draws_pixels_before_a_window) {
    // A terminal lists its features in this reply, and attribute 4 stands for Sixel: the first
    // string has it, the second does not. Both strings are declared ahead of the table because the
    // cases keep pointers to them.
    const std::string sixel_reply = "\x1b[?62;4;22c", plain_reply = "\x1b[?1;2c";
    const struct {
        const char* what;
        bool stdout_is_terminal;
        std::map<std::string, std::string> env;
        // Null leaves terminal_attributes unset, which stands for having no way to ask.
        const std::string* reply;
        std::optional<terminal_graphics> graphics;
        // How often the callback must run: once where only the reply can settle the graphics, and
        // zero where TERM already names kitty or standard output is no terminal.
        int questions;
    } cases[] = {
        {"Sixel in the reply", true, {{"DISPLAY", ":99"}}, &sixel_reply, terminal_graphics::sixel, 1},
        {"kitty known by TERM",
         true,
         {{"DISPLAY", ":99"}, {"TERM", "xterm-kitty"}},
         &sixel_reply,
         terminal_graphics::kitty,
         0},
        {"no Sixel in the reply", true, {{"DISPLAY", ":99"}}, &plain_reply, terminal_graphics::braille, 1},
        {"nobody to ask", true, {{"DISPLAY", ":99"}}, nullptr, terminal_graphics::braille, 0},
        {"standard output no terminal", false, {{"DISPLAY", ":99"}}, &sixel_reply, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        int questions = 0;
        monitor_surroundings surroundings{c.stdout_is_terminal, lookup_in(c.env)};
        if (c.reply != nullptr) {
            // The lambda holds references to the counter and the case, both of which outlive the
            // select_monitor call below. Counting inside it makes a needless or repeated question
            // visible.
            surroundings.terminal_attributes = [&] {
                ++questions;
                return *c.reply;
            };
        }
        const platform::monitor_choice choice = platform::select_monitor("auto", surroundings);
        EXPECT_EQ(choice.error, "") << c.what;
        // Both sides are optionals, so the last case passes only when no terminal monitor was
        // chosen.
        EXPECT_EQ(terminal_graphics_of(choice), c.graphics) << c.what;
        EXPECT_EQ(questions, c.questions) << c.what;
        EXPECT_EQ(choice.notice, "") << c.what << ": no window, nothing to tell";
    }
}

// A wrong graphics name must stop auto altogether: it neither goes on to the window that DISPLAY
// suggests nor falls back to braille.
TEST_F(WithoutDisplay, auto_refuses_terminal_graphics_of_no_name_even_with_a_display_named) {
    const platform::monitor_choice choice = platform::select_monitor(
        "auto", {true, lookup_in({{"DISPLAY", ":0"}, {"DVIPEEK_TERMINAL_GRAPHICS", "ascii"}})});
    EXPECT_EQ(choice.chosen, nullptr);
    EXPECT_EQ(choice.error,
              "DVIPEEK_TERMINAL_GRAPHICS=ascii: no such terminal graphics (braille, sixel, kitty)");
    EXPECT_EQ(choice.fault, platform::monitor_choice::bad_setting);
}

TEST_F(WithoutDisplay, auto_reports_a_phosphor_of_no_name_where_it_would_open_a_window) {
    // The skip must come before the choice, because a build without SDL2 has no window for the
    // phosphor to matter to.
    if (!platform::window_monitor_built_in()) GTEST_SKIP() << "built without SDL2: auto never opens a window";
    // With no TERM and no terminal_attributes the terminal counts as drawing characters only, so
    // auto turns to the window first and meets the bad phosphor. Falling back to the terminal here
    // would hide the wrong setting.
    const platform::monitor_choice choice =
        platform::select_monitor("auto", {true, lookup_in({{"DISPLAY", ":0"}, {"DVIPEEK_PHOSPHOR", "red"}})});
    EXPECT_EQ(choice.error, "DVIPEEK_PHOSPHOR=red: no such phosphor (white, green, amber)");
    EXPECT_EQ(choice.fault, platform::monitor_choice::bad_setting);
}

}  // namespace
