// The previewer's window under Xvfb, asked for by name (auto would hide a window that
// failed to open behind the next monitor): the page's rules in the phosphor's
// colour at 4:3, keys typed into the window, a resize that keeps the aspect, and closing
// the window as a break.
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "e2e/window_xvfb.h"
#include "platform/card/character_generator.h"
#include "platform/files/tex_drive.h"
#include "platform/monitors/window/window_monitor.h"
#include "support/child_process.h"

using namespace test_support;

namespace {

constexpr int screen_width = 720;
constexpr int screen_height = 348;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t amber = 0xFFB000;

// Where the 4:3 picture lies in a window of the given size.
struct letterbox {
    double left, top, width, height;
    static letterbox in(int window_width, int window_height) {
        const double width = std::min<double>(window_width, window_height * 4.0 / 3);
        const double height = width * 3 / 4;
        return {(window_width - width) / 2, (window_height - height) / 2, width, height};
    }
};

// How many pixels of the screenshot differ from a window showing only `rule` (or
// nothing) lit in `colour`; within a pixel of the rule's edges either is right.
int wrong_pixels(const rgb_picture& shot, const screen_rule* rule, std::uint32_t colour,
                 std::string& first_wrong) {
    if (!shot.error.empty()) {
        first_wrong = shot.error;
        return -1;
    }
    const letterbox box = letterbox::in(shot.width, shot.height);
    const double slack = 1.5;
    int wrong = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const double sx = (x + 0.5 - box.left) * screen_width / box.width;
            const double sy = (y + 0.5 - box.top) * screen_height / box.height;
            bool inside = false, outside = true;
            if (rule != nullptr) {
                inside = sx > rule->left + slack && sx < rule->right - slack && sy > rule->top + slack &&
                         sy < rule->bottom - slack;
                outside = sx < rule->left - slack || sx > rule->right + slack || sy < rule->top - slack ||
                          sy > rule->bottom + slack;
            }
            const std::uint32_t pixel = shot.at(x, y);
            if ((inside && pixel == colour) || (outside && pixel == black) || (!inside && !outside)) continue;
            if (wrong++ == 0) {
                std::ostringstream where;
                where << "(" << x << ", " << y << ") is " << std::hex << pixel;
                first_wrong = where.str();
            }
        }
    }
    return wrong;
}

// The cells of a row of the text screen (80x25 cells of 9x14 dots, shown at 720x540)
// whose dots in the screenshot are not those of the expected text's glyphs, each dot
// looked at in its middle; the text's cells from the first column, the rest blank, and
// where the cursor stands its scan lines 11 and 12 lit.
std::string wrong_cells(const rgb_picture& shot, int row, const std::string& text, std::uint32_t colour,
                        int cursor_column) {
    if (!shot.error.empty()) return shot.error;
    if (shot.width != 720 || shot.height != 540)
        return "a window of " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    std::string wrong;
    for (int column = 0; column < 80; ++column) {
        const auto code =
            static_cast<std::uint8_t>(column < static_cast<int>(text.size()) ? text[column] : ' ');
        for (int line = 0; line < 14; ++line) {
            const bool cursor = column == cursor_column && (line == 11 || line == 12);
            const int dots =
                cursor ? 0x1FF : platform::terminus_8x14.glyphs[code][static_cast<std::size_t>(line)] << 1;
            const int y = static_cast<int>((row * 14 + line + 0.5) * 540 / 350);
            bool right = true;
            for (int dot = 0; dot < 9; ++dot)
                right = right && (shot.at(column * 9 + dot, y) == ((dots >> (8 - dot)) & 1 ? colour : black));
            if (!right) {
                wrong += " " + std::to_string(column);
                break;
            }
        }
    }
    return wrong;
}

// Where the magnifier's picture of page1_rule has its left and bottom edges: the first lit
// pixel of the row just below the pointer, and the last lit one of a column right of it,
// both within the glass; and whether the glass holds only the card's two colours.
struct glass_edges {
    int left = -1, bottom = -1;
    bool only_card_colours = true;
};

glass_edges edges_in_glass(const rgb_picture& shot, int pointer_x, int pointer_y, std::uint32_t colour) {
    glass_edges edges;
    if (!shot.error.empty() || shot.width != 720 || shot.height != 540) return {-1, -1, false};
    const int inside = 110;  // of the glass's half side, 120, clear of its rim
    for (int y = pointer_y - inside; y <= pointer_y + inside; ++y)
        for (int x = pointer_x - inside; x <= pointer_x + inside; ++x)
            edges.only_card_colours = edges.only_card_colours && (shot.at(x, y) == colour || shot.at(x, y) == black);
    for (int x = pointer_x - inside; x <= pointer_x + inside && edges.left < 0; ++x)
        if (shot.at(x, pointer_y + 3) == colour) edges.left = x;
    for (int y = pointer_y; y <= pointer_y + inside && shot.at(pointer_x + 40, y) == colour; ++y) edges.bottom = y;
    return edges;
}

// The libraries SDL loads (D-Bus, the GL driver) keep a little memory to the end that they
// never free; a sanitizer build's leak check would report it as the previewer's.
std::string without_leak_check() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return (options != nullptr && *options != '\0' ? std::string(options) + ":" : "") + "detect_leaks=0";
}

enum class input { pipe, dev_null };

using document_writer = std::function<void(const std::string& path)>;
void rules(const std::string& path) { write_rules_document(path); }

class previewer_in_window {
public:
    explicit previewer_in_window(const std::string& phosphor = "", const std::string& watch = "",
                                 input from = input::pipe, const document_writer& write = rules,
                                 const std::map<std::string, std::string>& more_environment = {}) {
        write(document());
        std::vector<std::string> argv = {DVIPEEK_BINARY, document()};
        // As a launcher starts it: standard input the null device.
        if (from == input::dev_null) argv.insert(argv.begin(), {"sh", "-c", "exec \"$0\" \"$@\" </dev/null"});
        std::map<std::string, std::string> environment = {{"DISPLAY", x_.name()},
                                                          {"DVIPEEK_MONITOR", "window"},
                                                          {"DVIPEEK_PHOSPHOR", phosphor},
                                                          {"DVIPEEK_WATCH", watch},
                                                          {"DVIPEEK_SNAPSHOT", ""},
                                                          {"DVIPEEK_ADAPTER", ""},
                                                          {"WAYLAND_DISPLAY", ""},
                                                          {"ASAN_OPTIONS", without_leak_check()}};
        for (const auto& [name, value] : more_environment) environment[name] = value;
        process_ = std::make_unique<background_process>(argv, tooling::environment_with(environment),
                                                        dir_.file("stdout"), dir_.file("stderr"));
    }

    const xvfb_display& x() const { return x_; }
    background_process& process() { return *process_; }
    std::string document() const { return dir_.file("rules.dvi"); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string err() const { return read_file(dir_.file("stderr")); }
    std::string out() const { return read_file(dir_.file("stdout")); }
    bool still_runs() { return !process_->wait_for_end(std::chrono::milliseconds(0)); }
    // The previewer's window, once it shows, whatever its title; none once the previewer
    // has ended without one.
    std::unique_ptr<x_window> window() {
        return x_window::find(x_, "dvipeek", [this] { return !still_runs(); }, x_window::named::class_name);
    }

    // Waits until the text screen's row shows the text (and the cursor in that column).
    void expect_text(const x_window& window, int row, const std::string& text, const char* what,
                     int cursor_column = -1) {
        std::string wrong;
        const bool right = wait_while_running(
            [&] { return (wrong = wrong_cells(window.screenshot(), row, text, white, cursor_column)).empty(); });
        EXPECT_TRUE(right) << what << ": row " << row << " wrong in columns" << wrong;
    }

    // Waits until the magnifier at the pointer shows page1_rule at the factor, the rule's
    // point under the pointer staying there: edges factor times as far from it as on the
    // card's picture (card columns and rows are 1 and 540/348 window pixels).
    void expect_glass(const x_window& window, int pointer_x, int pointer_y, double factor, const char* what) {
        const double left = pointer_x - (pointer_x - page1_rule.left) * factor;
        const double bottom = pointer_y + (page1_rule.bottom - pointer_y * 348.0 / 540) * 540 / 348 * factor;
        glass_edges edges;
        const bool right = wait_while_running([&] {
            edges = edges_in_glass(window.screenshot(), pointer_x, pointer_y, white);
            return edges.only_card_colours && std::abs(edges.left - left) <= 2 && std::abs(edges.bottom - bottom) <= 2;
        });
        EXPECT_TRUE(right) << what << ": left edge " << edges.left << " (" << left << " wanted), bottom "
                           << edges.bottom << " (" << bottom << "), only the card's colours "
                           << edges.only_card_colours;
    }

    // Waits until the window shows the rule (or nothing) as it should.
    void expect_shows(const x_window& window, const screen_rule* rule, std::uint32_t colour,
                      const char* what) {
        std::string first_wrong;
        int wrong = 0;
        const bool right = wait_while_running(
            [&] { return (wrong = wrong_pixels(window.screenshot(), rule, colour, first_wrong)) == 0; });
        EXPECT_TRUE(right) << what << ": " << wrong << " pixels wrong, the first " << first_wrong;
    }

private:
    // Until ready, or until the previewer has ended: its window is gone then.
    bool wait_while_running(const std::function<bool()>& ready) {
        return wait_until([&] { return ready() || !still_runs(); }) && ready();
    }

    xvfb_display x_;
    scratch_directory dir_;
    std::unique_ptr<background_process> process_;
};

class WindowMonitorUnderXvfb : public testing::Test {
protected:
    void SetUp() override {
        if (!platform::window_monitor_built_in())
            GTEST_SKIP() << "dvipeek was built without SDL2 (libsdl2-dev)";
        for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
            if (!tool_found(tool))
                GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, xdotool, x11-apps)";
        }
    }
};

constexpr screen_rule page2_shifted = {page2_rule.left - 240, page2_rule.top, page2_rule.right - 240,
                                       page2_rule.bottom};

TEST_F(WindowMonitorUnderXvfb, keys_in_the_window_move_through_the_pages) {
    previewer_in_window run;
    ASSERT_TRUE(run.x().started());
    const auto window = run.window();
    ASSERT_NE(window, nullptr) << "no window; the previewer said: " << run.err();
    run.expect_text(*window, 0, "Hit <CR> to begin preview...", "the prompt, after the bell");
    const rgb_picture first = window->screenshot();
    EXPECT_EQ(first.width, 720);
    EXPECT_EQ(first.height, 540);

    run.process().write_input("\n");  // the prompt's line still comes from standard input
    run.expect_shows(*window, &page1_rule, white, "page 1");
    window->press("Return");
    run.expect_shows(*window, &page2_rule, white, "page 2");
    window->press("Right");
    run.expect_shows(*window, &page2_shifted, white, "page 2 shifted");
    window->press("Left");
    run.expect_shows(*window, &page2_rule, white, "page 2 unshifted");
    window->press("BackSpace");
    run.expect_shows(*window, &page1_rule, white, "back on page 1");
    window->press("q");
    ASSERT_TRUE(run.process().wait_for_end());
    EXPECT_EQ(run.process().status(), 1);
    EXPECT_EQ(run.err(), "");
}

bool titled(const x_window& window, const std::string& title) {
    return wait_until([&] { return window.title() == title; });
}

TEST_F(WindowMonitorUnderXvfb, the_window_is_the_keyboard_at_the_prompt_and_its_wheel_moves_bands) {
    previewer_in_window run;
    ASSERT_TRUE(run.x().started());
    const auto window = run.window();
    ASSERT_NE(window, nullptr) << run.err();
    run.expect_text(*window, 0, "Hit <CR> to begin preview...", "the prompt");
    for (const char* key : {"q", "a", "b", "BackSpace"}) window->press(key);
    run.expect_text(*window, 1, "qa", "the line typed, echoed", 2);
    window->press("Return");
    run.expect_shows(*window, &page1_rule, white, "page 1");
    EXPECT_TRUE(run.still_runs()) << "the q typed at the prompt was taken again";
    EXPECT_TRUE(titled(*window, "rules.dvi — page 1 (1 of 2) — band 1/3")) << window->title();
    window->wheel(true);
    run.expect_shows(*window, nullptr, white, "page 1, the middle band");
    EXPECT_TRUE(titled(*window, "rules.dvi — page 1 (1 of 2) — band 2/3")) << window->title();
    window->wheel(false);
    run.expect_shows(*window, &page1_rule, white, "page 1, the top band again");
    window->press("Right");
    EXPECT_TRUE(titled(*window, "rules.dvi — page 1 (1 of 2) — band 1/3 — shifted")) << window->title();
    window->press("Left");
    window->press("Return");
    run.expect_shows(*window, &page2_rule, white, "page 2, not page 3 by a Return typed at the prompt");
    EXPECT_TRUE(titled(*window, "rules.dvi — page 2 (2 of 2) — band 1/3")) << window->title();
    window->press("q");
    ASSERT_TRUE(run.process().wait_for_end());
    EXPECT_EQ(run.process().status(), 1);
    EXPECT_EQ(run.out(), "\aHit <CR> to begin preview...\n" + std::string(6, '\a'))
        << "the echo is the card's own; a bell at each of the six waits";
    EXPECT_EQ(run.err(), "");
}

TEST_F(WindowMonitorUnderXvfb, with_no_input_but_the_window_only_the_window_ends_the_preview) {
    if (!x_window::can_ask_to_close())
        GTEST_SKIP()
            << "python3-xlib is not installed; it asks the window to close as a window manager would";
    previewer_in_window run("", "", input::dev_null);
    ASSERT_TRUE(run.x().started());
    const auto window = run.window();
    ASSERT_NE(window, nullptr) << run.err();
    run.expect_text(*window, 0, "Hit <CR> to begin preview...", "the prompt", -1);
    EXPECT_TRUE(run.still_runs()) << "the end of input ended the prompt";
    window->press("Return");
    run.expect_shows(*window, &page1_rule, white, "page 1");
    window->press("Return");
    run.expect_shows(*window, &page2_rule, white, "page 2");
    EXPECT_TRUE(run.still_runs()) << "the end of input ended the preview";
    ASSERT_TRUE(window->ask_to_close());
    ASSERT_TRUE(run.process().wait_for_end());
    EXPECT_EQ(run.process().status(), 1);
    EXPECT_EQ(run.err(), "");
}

TEST_F(WindowMonitorUnderXvfb, a_resized_window_keeps_the_aspect_in_amber) {
    previewer_in_window run("amber");
    ASSERT_TRUE(run.x().started());
    const auto window = run.window();
    ASSERT_NE(window, nullptr) << run.err();
    run.process().write_input("\n");
    run.expect_shows(*window, &page1_rule, amber, "720x540");
    window->resize(1000, 540);
    run.expect_shows(*window, &page1_rule, amber, "1000x540, bars left and right");
    EXPECT_EQ(window->screenshot().width, 1000);
    window->resize(640, 800);
    run.expect_shows(*window, &page1_rule, amber, "640x800, bars above and below");
    window->press("q");
    ASSERT_TRUE(run.process().wait_for_end());
    EXPECT_EQ(run.process().status(), 1);
}

TEST_F(WindowMonitorUnderXvfb, closing_the_window_is_a_console_break) {
    if (!x_window::can_ask_to_close())
        GTEST_SKIP()
            << "python3-xlib is not installed; it asks the window to close as a window manager would";
    previewer_in_window run;
    ASSERT_TRUE(run.x().started());
    const auto window = run.window();
    ASSERT_NE(window, nullptr) << run.err();
    run.process().write_input("\n");
    run.expect_shows(*window, &page1_rule, white, "page 1");
    ASSERT_TRUE(window->ask_to_close());
    ASSERT_TRUE(run.process().wait_for_end());
    EXPECT_EQ(run.process().status(), 1);
    EXPECT_EQ(run.err(), "");
}

// The magnifier, as xdvi's: the left button held shows a square around the pointer at 3x,
// which follows the pointer; the wheel meanwhile makes it 2x to 5x (and moves no band);
// letting go shows the page as before.
TEST_F(WindowMonitorUnderXvfb, the_left_button_held_magnifies_the_picture_under_the_pointer) {
    previewer_in_window run;
    ASSERT_TRUE(run.x().started());
    const auto window = run.window();
    ASSERT_NE(window, nullptr) << run.err();
    run.process().write_input("\n");
    run.expect_shows(*window, &page1_rule, white, "page 1");
    // Inside the rule, 10 card pixels right of its left edge and about 10 above its bottom.
    window->press_button_at(130, 245);
    run.expect_glass(*window, 130, 245, 3, "held");
    window->move_pointer_to(140, 245);
    run.expect_glass(*window, 140, 245, 3, "moved with the button held");
    const std::vector<std::pair<bool, double>> steps = {{false, 4}, {false, 5}, {false, 5}, {true, 4},
                                                        {true, 3},  {true, 2},  {true, 2}};
    for (const auto& [down, factor] : steps) {
        window->wheel_in_place(down);
        run.expect_glass(*window, 140, 245, factor, down ? "a step of the wheel down" : "a step up");
    }
    window->release_button();
    run.expect_shows(*window, &page1_rule, white, "let go: the page as it was");
    EXPECT_TRUE(titled(*window, "rules.dvi — page 1 (1 of 2) — band 1/3")) << window->title();
    window->press("q");
    ASSERT_TRUE(run.process().wait_for_end());
    EXPECT_EQ(run.process().status(), 1);
}

// One page in a font that has no PK file anywhere: the previewer ends before its prompt,
// with its message.
std::map<std::string, std::string> fonts_in(const scratch_directory& fonts) {
    return {{"FONTDIR", fonts.path().string() + "/"}, {"DVIPEEK_TEX_DRIVE", "off"}};
}
void missing_font(const std::string& path) { write_one_font_document(path, "nofont"); }

// As a desktop launcher starts it (standard input the null device, standard error a file
// that nobody reads meanwhile): an end with a message leaves the window open on the text
// screen with the message, as a DOS screen stays after a program, until a key or the
// close button; the exit status and standard error are as before.
TEST_F(WindowMonitorUnderXvfb, from_a_launcher_an_end_with_a_message_stays_on_the_text_screen_until_a_key_or_close) {
    for (const bool by_key : {true, false}) {
        if (!by_key && !x_window::can_ask_to_close()) continue;
        const scratch_directory fonts;
        previewer_in_window run("", "", input::dev_null, missing_font, fonts_in(fonts));
        ASSERT_TRUE(run.x().started());
        const auto window = run.window();
        ASSERT_NE(window, nullptr) << run.err();
        ASSERT_TRUE(wait_until([&] { return run.err().ends_with(" could not be opened\n\n"); })) << run.err();
        const std::string message = run.err().substr(1, run.err().size() - 3);
        for (std::size_t row = 0; row * 80 < message.size(); ++row)
            run.expect_text(*window, static_cast<int>(row) + 1, message.substr(row * 80, 80), "the message");
        EXPECT_TRUE(run.still_runs()) << "the window went with the message";
        if (by_key)
            window->press("Return");
        else
            ASSERT_TRUE(window->ask_to_close());
        ASSERT_TRUE(run.process().wait_for_end());
        EXPECT_EQ(run.process().status(), 1) << (by_key ? "a key" : "the close button");
        EXPECT_EQ(run.err(), "\n" + message + "\n\n");
    }
}

// While mktexpk makes a font the window is served: its title and the text screen tell the
// font, and q, Ctrl-C or the close button end the run, mktexpk and what it started with it.
TEST_F(WindowMonitorUnderXvfb, while_a_font_is_made_the_window_tells_it_and_ends_mktexpk_when_asked) {
    if (!platform::tex_drive::built_in()) GTEST_SKIP() << "dvipeek was built without kpathsea";
    for (const std::string way : {"close", "q", "ctrl+c"}) {
        if (way == "close" && !x_window::can_ask_to_close()) continue;
        const scratch_directory tools;
        const std::string started = tools.file("started");
        write_hanging_program(tools.file("bin"), "mktexpk", started);
        // The TeX drive as installed, with a font cache of the test's own: no font of this
        // name is anywhere, so mktexpk is asked for it.
        previewer_in_window run("", "", input::dev_null,
                                [](const std::string& path) { write_one_font_document(path, "dvipeekhang"); },
                                {{"PATH", tools.file("bin") + ":" + std::getenv("PATH")},
                                 {"TEXMFVAR", tools.file("texmf-var")},
                                 {"VARTEXFONTS", tools.file("texfonts")},
                                 {"DVIPEEK_TEX_DRIVE", ""},
                                 {"FONTDIR", ""}});
        ASSERT_TRUE(run.x().started());
        const auto window = run.window();
        ASSERT_NE(window, nullptr) << run.err();
        ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(started); })) << way << ": " << run.err();
        int shell = 0, sleeper = 0;
        std::ifstream(started) >> shell >> sleeper;
        std::string title;
        EXPECT_TRUE(wait_until([&] {
            title = window->title();
            return title.find("making font 1") != std::string::npos && title.find("dvipeekhang") != std::string::npos;
        })) << title;
        run.expect_text(*window, 0, title.substr(0, 80), "the progress on the text screen");
        if (way == "close")
            ASSERT_TRUE(window->ask_to_close());
        else
            window->press(way);
        ASSERT_TRUE(run.process().wait_for_end()) << way;
        EXPECT_EQ(run.process().status(), 1) << way;
        const bool ended = wait_until([&] { return process_ended(shell) && process_ended(sleeper); });
        EXPECT_TRUE(ended) << way << ": mktexpk still runs";
        if (!ended) {  // nothing left behind by a failed test
            kill(sleeper, SIGKILL);
            kill(shell, SIGKILL);
        }
    }
}

// Where a terminal shows the message, the window goes at the end as before.
TEST_F(WindowMonitorUnderXvfb, on_a_terminal_an_end_with_a_message_closes_the_window) {
    const xvfb_display x;
    ASSERT_TRUE(x.started());
    const scratch_directory dir, fonts;
    const std::string document = dir.file("missing.dvi");
    missing_font(document);
    std::map<std::string, std::string> set = fonts_in(fonts);
    set.merge(std::map<std::string, std::string>{{"DISPLAY", x.name()},
                                                 {"DVIPEEK_MONITOR", "window"},
                                                 {"WAYLAND_DISPLAY", ""},
                                                 {"ASAN_OPTIONS", without_leak_check()}});
    const auto env = tooling::environment_with(set);
    auto child = start_on_terminal([&] { exec_previewer(document, env); });
    const std::string said = read_to_end(child.terminal);
    EXPECT_NE(said.find(" could not be opened"), std::string::npos) << said;
    EXPECT_EQ(wait_for_exit(child), 1) << "ended at once, not held for a key";
}

// Xlib ends the process itself when the display goes away, while the preview waits for a
// key with the terminal in raw mode. Before, the window's release at that exit waited on
// the dead display for ever.
TEST_F(WindowMonitorUnderXvfb, losing_the_display_ends_the_program_with_the_terminal_given_back) {
    auto x = std::make_unique<xvfb_display>();
    ASSERT_TRUE(x->started());
    const scratch_directory dir;
    const std::string document = dir.file("rules.dvi");
    write_rules_document(document);
    const auto env = test_environment({{"DISPLAY", x->name()},
                                       {"DVIPEEK_MONITOR", "window"},
                                       {"WAYLAND_DISPLAY", ""},
                                       {"ASAN_OPTIONS", without_leak_check()}});
    auto child = start_on_terminal([&] { exec_previewer(document, env); });
    read_until(child.terminal, "Hit <CR> to begin preview...\r\n");
    termios at_prompt = {};
    tcgetattr(child.terminal, &at_prompt);
    const auto window = x_window::find(*x, "dvipeek", [&] {
        siginfo_t ended = {};  // looked at, not collected: wait_for_exit takes the status
        return waitid(P_PID, static_cast<id_t>(child.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               ended.si_pid != 0;
    });
    ASSERT_NE(window, nullptr);
    send(child.terminal, "\r");
    std::string first_wrong;
    EXPECT_TRUE(wait_until([&] {
        return wrong_pixels(window->screenshot(), &page1_rule, white, first_wrong) == 0;
    })) << first_wrong;
    // Raw mode: the preview waits for a key.
    EXPECT_TRUE(wait_until([&] {
        termios now = {};
        return tcgetattr(child.terminal, &now) == 0 && (now.c_lflag & ICANON) == 0;
    }));
    x.reset();
    const std::string rest = read_to_end(child.terminal);
    EXPECT_NE(rest.find("X connection to"), std::string::npos) << rest;  // Xlib's own last words
    termios at_end = {};
    tcgetattr(child.terminal, &at_end);
    EXPECT_EQ(at_end.c_lflag, at_prompt.c_lflag);
    EXPECT_EQ(at_end.c_iflag, at_prompt.c_iflag);
    EXPECT_EQ(at_end.c_oflag, at_prompt.c_oflag);
    EXPECT_EQ(wait_for_exit(child), 1);
}

TEST_F(WindowMonitorUnderXvfb, a_watched_document_comes_back_in_the_same_window) {
    previewer_in_window run("", "auto");
    ASSERT_TRUE(run.x().started());
    const auto window = run.window();
    ASSERT_NE(window, nullptr) << run.err();
    run.process().write_input("\n");
    run.expect_shows(*window, &page1_rule, white, "page 1");
    window->press("Return");
    run.expect_shows(*window, &page2_rule, white, "page 2");
    // Page 2 now ends in an undefined command: the replay stops on page 1, and says why.
    write_rules_document(run.document(), true);
    run.expect_shows(*window, &page1_rule, white, "page 1 again, in the window opened first");
    window->press("q");
    ASSERT_TRUE(run.process().wait_for_end());
    EXPECT_EQ(run.process().status(), 1);
    EXPECT_EQ(run.err(), "\n" + std::string(DVIPEEK_BINARY) + ": Err-- 250 is an undefined command\n\n")
        << "once";
}

}  // namespace
