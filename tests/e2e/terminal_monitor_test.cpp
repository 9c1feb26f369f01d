// The previewer on a real pseudo-terminal in tmux, with the monitor chosen by auto: the
// braille picture of a page, keys, a resize, and the terminal given back on every end.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "e2e/monitor_tools.h"
#include "e2e/terminal_tmux.h"
#include "e2e/window_xvfb.h"
#include "platform/monitors/window/window_monitor.h"

using namespace test_support;

namespace {

// Sizes at which the 4:3 frame needs no rounding to whole cells: 128x48 and 64x24 cells.
constexpr int pane_columns = 128;
constexpr int pane_rows = 48;
constexpr int screen_width = 720;
constexpr int screen_height = 348;
const std::string full_cell = "\xE2\xA3\xBF";  // U+28FF, all eight dots

// tmux answers the attributes query itself; from 3.4 on, built with Sixel, it lists Sixel,
// and the previewer would rightly draw pixels that capture-pane cannot show.
bool tmux_may_pass_sixel() {
    const std::string version = run_process({"tmux", "-V"}).out;  // "tmux 3.3a"
    int major = 0, minor = 0;
    if (std::sscanf(version.c_str(), "tmux %d.%d", &major, &minor) != 2) return false;
    return major > 3 || (major == 3 && minor >= 4);
}

// One run of the previewer in tmux: the script notes `stty -g` before and after and the
// exit status, and then keeps the pane open so that its screen can be read.
enum class status_line { off, on };

class previewer_in_tmux {
public:
    // The pictures' cells are compared with the whole screen, so the status line is off
    // but where a test looks at it.
    // exports: more settings, as the shell's export takes them.
    explicit previewer_in_tmux(bool broken_page2 = false, const std::string& watch = "",
                               status_line status = status_line::off, const std::string& exports = "") {
        write_rules_document(document(), broken_page2);
        std::ofstream(dir_.file("run.sh"))
            << "cd '" << dir_.path().string() << "'\n"
            << "unset DISPLAY WAYLAND_DISPLAY DVIPEEK_TERMINAL_GRAPHICS DVIPEEK_SNAPSHOT DVIPEEK_ADAPTER\n"
            << "export DVIPEEK_MONITOR=auto DVIPEEK_WATCH='" << watch
            << "' DVIPEEK_STATUS=" << (status == status_line::on ? "on" : "off") << "\n"
            << (tmux_may_pass_sixel() ? "export DVIPEEK_TERMINAL_GRAPHICS=braille\n" : "")
            << (exports.empty() ? "" : "export " + exports + "\n")
            << "stty -g > stty.before\n"
            // Bounded, so that a test that dies leaves nothing running for long.
            << "timeout --foreground 120 '" << DVIPEEK_BINARY << "' rules.dvi\n"
            << "echo $? > status.new\n"
            << "stty -g > stty.after\n"
            << "mv status.new status\n"
            << "exec sleep 120\n";
        session_ =
            std::make_unique<tmux_session>("sh '" + dir_.file("run.sh") + "'", pane_columns, pane_rows);
    }

    tmux_session& tmux() { return *session_; }
    std::string document() const { return dir_.file("rules.dvi"); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    bool ended() const { return std::filesystem::exists(dir_.file("status")); }
    std::string status() const { return read_file(dir_.file("status")); }
    std::string stty_before() const { return read_file(dir_.file("stty.before")); }
    std::string stty_after() const { return read_file(dir_.file("stty.after")); }

    bool shows(const std::string& text) {
        return wait_until([&] { return screen_holds(tmux().screen(), text); });
    }
    bool wait_for_end() {
        return wait_until([&] { return ended(); });
    }

private:
    scratch_directory dir_;
    std::unique_ptr<tmux_session> session_;
};

// A screen row as cells: each UTF-8 character one cell, blanks up to the width.
std::vector<std::string> cells_of(const std::string& row, int columns) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < row.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(row[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        cells.push_back(row.substr(i, length));
        i += length;
    }
    while (static_cast<int>(cells.size()) < columns) cells.emplace_back(" ");
    return cells;
}

struct span {
    double begin, end;
};

// The card's screen at 4:3 in a pane whose cells are twice as high as wide, centred.
struct fitted_screen {
    int left, top, columns, rows;

    static fitted_screen in(int pane_width, int pane_height) {
        const double width = pane_width, height = pane_height * 2.0;  // in cell widths
        const double box_width = std::min(width, height * 4 / 3);
        const int columns = static_cast<int>(box_width + 0.5);
        const int rows = static_cast<int>(box_width * 3 / 4 / 2 + 0.5);
        return {(pane_width - columns) / 2, (pane_height - rows) / 2, columns, rows};
    }
    span pixel_columns(int cell) const {
        return {double(cell - left) * screen_width / columns,
                double(cell - left + 1) * screen_width / columns};
    }
    span pixel_rows(int cell) const {
        return {double(cell - top) * screen_height / rows, double(cell - top + 1) * screen_height / rows};
    }
};

// Cells wholly on the rule show all eight dots, cells wholly off it none; a pixel of
// slack allows for the rounding of the rule's size.
void expect_rule_band(const std::vector<std::string>& screen, const screen_rule& rule, int pane_width,
                      int pane_height, const char* what) {
    const fitted_screen fit = fitted_screen::in(pane_width, pane_height);
    constexpr double slack = 1;
    int full = 0, wrong = 0;
    for (int row = 0; row < pane_height; ++row) {
        const std::vector<std::string> cells = cells_of(
            row < static_cast<int>(screen.size()) ? screen[static_cast<std::size_t>(row)] : "", pane_width);
        const span rows = fit.pixel_rows(row);
        for (int column = 0; column < pane_width; ++column) {
            const span columns = fit.pixel_columns(column);
            const bool inside = columns.begin >= rule.left + slack && columns.end <= rule.right - slack &&
                                rows.begin >= rule.top + slack && rows.end <= rule.bottom - slack;
            const bool outside = columns.end <= rule.left - slack || columns.begin >= rule.right + slack ||
                                 rows.end <= rule.top - slack || rows.begin >= rule.bottom + slack;
            const std::string& cell = cells[static_cast<std::size_t>(column)];
            if (inside) ++full;
            if ((inside && cell != full_cell) || (outside && cell != " ")) ++wrong;
        }
    }
    EXPECT_GT(full, 40) << what << ": the rule covers too few whole cells to tell";
    EXPECT_EQ(wrong, 0) << what << ": the rule is not where it belongs on" << show_screen(screen);
}

bool shows_braille(tmux_session& tmux) {
    return wait_until([&] { return screen_holds(tmux.screen(), full_cell); });
}

// Waits for a new picture after a key or a resize.
bool changed_to_braille(tmux_session& tmux, const std::vector<std::string>& old_screen) {
    return wait_until([&] {
        const std::vector<std::string> screen = tmux.screen();
        return screen != old_screen && screen_holds(screen, full_cell);
    });
}

void skip_without_tmux() {
    if (!tool_found("tmux")) GTEST_SKIP() << "tmux is not installed (Debian package tmux)";
}

// What every end must leave: the normal screen, the cursor shown where it was, and the
// terminal settings as they were.
void expect_terminal_given_back(previewer_in_tmux& run, const std::vector<std::string>& before,
                                const char* what) {
    ASSERT_TRUE(run.wait_for_end()) << what << ": the previewer did not end";
    EXPECT_EQ(run.status(), "1\n") << what;
    EXPECT_EQ(run.tmux().pane_format("#{alternate_on}"), "0") << what;
    EXPECT_EQ(run.tmux().pane_format("#{cursor_flag}"), "1") << what << ": the cursor stays hidden";
    EXPECT_EQ(run.tmux().pane_format("#{cursor_x},#{cursor_y}"), "0,2") << what << ": the cursor moved";
    EXPECT_EQ(run.stty_after(), run.stty_before()) << what;
    EXPECT_EQ(run.tmux().screen(), before)
        << what << ": before" << show_screen(before) << "after" << show_screen(run.tmux().screen());
}

// A left button's press and release at a cell, and a drag, as xterm reports them (SGR).
std::string mouse_report(int button, int column, int row, bool released = false) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) +
           (released ? "m" : "M");
}
std::string click_at(int column, int row) {
    return mouse_report(0, column, row) + mouse_report(0, column, row, true);
}
std::string drag(int from_column, int to_column, int row) {
    std::string reports = mouse_report(0, from_column, row);
    for (int column = from_column - 8; column > to_column; column -= 8)
        reports += mouse_report(32, column, row);
    return reports + mouse_report(32, to_column, row) + mouse_report(0, to_column, row, true);
}

// The rule as the picture zoomed about the part from (left, top) shows it.
screen_rule zoomed_rule(const screen_rule& rule, int left, int top) {
    return {(rule.left - left) * 2, (rule.top - top) * 2, (rule.right - left) * 2, (rule.bottom - top) * 2};
}

TEST(TerminalMonitorInTmux, pages_in_braille_keys_and_q_gives_the_terminal_back) {
    skip_without_tmux();
    previewer_in_tmux run;
    ASSERT_TRUE(run.tmux().started());
    ASSERT_TRUE(run.shows("Hit <CR> to begin preview...")) << show_screen(run.tmux().screen());
    const std::vector<std::string> before = run.tmux().screen();
    run.tmux().send_keys("Enter");
    ASSERT_TRUE(shows_braille(run.tmux())) << show_screen(run.tmux().screen());
    EXPECT_EQ(run.tmux().pane_format("#{alternate_on}"), "1");
    EXPECT_EQ(run.tmux().pane_format("#{cursor_flag}"), "0");
    expect_rule_band(run.tmux().screen(), page1_rule, pane_columns, pane_rows, "page 1");

    const std::vector<std::string> page1 = run.tmux().screen();
    run.tmux().send_keys("Enter");  // leaves page 1 for page 2
    ASSERT_TRUE(changed_to_braille(run.tmux(), page1)) << show_screen(run.tmux().screen());
    expect_rule_band(run.tmux().screen(), page2_rule, pane_columns, pane_rows, "page 2");

    run.tmux().send_keys("q");
    expect_terminal_given_back(run, before, "q");
}

TEST(TerminalMonitorInTmux, a_resize_refits_the_picture) {
    skip_without_tmux();
    previewer_in_tmux run;
    ASSERT_TRUE(run.shows("Hit <CR> to begin preview..."));
    run.tmux().send_keys("Enter");
    ASSERT_TRUE(shows_braille(run.tmux()));
    const std::vector<std::string> wide = run.tmux().screen();
    run.tmux().resize(64, 50);  // narrow: the frame is 64x24 cells, rows 14 to 37
    ASSERT_TRUE(changed_to_braille(run.tmux(), wide)) << show_screen(run.tmux().screen());
    ASSERT_EQ(run.tmux().pane_format("#{pane_width}x#{pane_height}"), "64x50");
    expect_rule_band(run.tmux().screen(), page1_rule, 64, 50, "resized");
    run.tmux().send_keys("q");
    ASSERT_TRUE(run.wait_for_end());
}

TEST(TerminalMonitorInTmux, an_error_in_graphics_mode_is_written_on_the_given_back_screen) {
    skip_without_tmux();
    previewer_in_tmux run(true);
    ASSERT_TRUE(run.shows("Hit <CR> to begin preview..."));
    const std::vector<std::string> before = run.tmux().screen();
    run.tmux().send_keys("Enter");
    ASSERT_TRUE(shows_braille(run.tmux()));
    run.tmux().send_keys("Enter");  // page 2 ends in an undefined command
    ASSERT_TRUE(run.wait_for_end()) << show_screen(run.tmux().screen());
    EXPECT_EQ(run.status(), "1\n");
    EXPECT_EQ(run.tmux().pane_format("#{alternate_on}"), "0");
    EXPECT_EQ(run.tmux().pane_format("#{cursor_flag}"), "1");
    EXPECT_EQ(run.stty_after(), run.stty_before());
    const std::vector<std::string> after = run.tmux().screen();
    ASSERT_GE(after.size(), 4u) << show_screen(after);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], "");
    EXPECT_EQ(after[2], "");
    EXPECT_EQ(after[3], std::string(DVIPEEK_BINARY) + ": Err-- 250 is an undefined command")
        << show_screen(after);
}

TEST(TerminalMonitorInTmux, ctrl_c_in_graphics_mode_gives_the_terminal_back) {
    skip_without_tmux();
    previewer_in_tmux run;
    ASSERT_TRUE(run.shows("Hit <CR> to begin preview..."));
    const std::vector<std::string> before = run.tmux().screen();
    run.tmux().send_keys("Enter");
    ASSERT_TRUE(shows_braille(run.tmux()));
    run.tmux().send_keys("C-c");
    expect_terminal_given_back(run, before, "Ctrl-C");
}

TEST(TerminalMonitorInTmux, a_watched_document_comes_back_on_the_same_screen) {
    skip_without_tmux();
    previewer_in_tmux run(false, "auto");
    ASSERT_TRUE(run.shows("Hit <CR> to begin preview..."));
    const std::vector<std::string> before = run.tmux().screen();
    run.tmux().send_keys("Enter");
    ASSERT_TRUE(shows_braille(run.tmux()));
    const std::vector<std::string> page1 = run.tmux().screen();
    run.tmux().send_keys("Enter");
    ASSERT_TRUE(changed_to_braille(run.tmux(), page1));
    const std::vector<std::string> page2 = run.tmux().screen();
    // Page 2 now ends in an undefined command: the replay stops on page 1.
    write_rules_document(run.document(), true);
    ASSERT_TRUE(changed_to_braille(run.tmux(), page2)) << show_screen(run.tmux().screen());
    EXPECT_EQ(run.tmux().pane_format("#{alternate_on}"), "1") << "never left";
    EXPECT_EQ(run.tmux().pane_format("#{cursor_flag}"), "0");
    expect_rule_band(run.tmux().screen(), page1_rule, pane_columns, pane_rows, "page 1 again");
    run.tmux().send_keys("q");
    expect_terminal_given_back(run, before, "q after a reload");
}

TEST(TerminalMonitorInTmux, a_watched_document_that_does_not_preview_says_why_on_the_status_line) {
    skip_without_tmux();
    previewer_in_tmux run(false, "auto", status_line::on);
    ASSERT_TRUE(run.shows("Hit <CR> to begin preview..."));
    run.tmux().send_keys("Enter");
    ASSERT_TRUE(shows_braille(run.tmux()));
    // A whole trailer, but its pointer leads to the preamble, not to a postamble.
    const std::string broken = std::string("\xF7\x02") + std::string(12, '\0') + "\xF9" +
                               std::string(4, '\0') + "\x02\xDF\xDF\xDF\xDF";
    std::ofstream(run.document(), std::ios::binary) << broken;
    ASSERT_TRUE(run.shows("not reloaded: ")) << show_screen(run.tmux().screen());
    EXPECT_TRUE(screen_holds(run.tmux().screen(), "POST missing at head of postamble"))
        << show_screen(run.tmux().screen());
    EXPECT_TRUE(screen_holds(run.tmux().screen(), full_cell)) << "the picture kept";
    write_rules_document(run.document());
    ASSERT_TRUE(wait_until([&] { return !screen_holds(run.tmux().screen(), "not reloaded"); }))
        << "taken once the file changes again" << show_screen(run.tmux().screen());
    run.tmux().send_keys("q");
    ASSERT_TRUE(run.wait_for_end());
}

TEST(TerminalMonitorInTmux, the_status_line_follows_each_key_and_stays_off_when_turned_off) {
    skip_without_tmux();
    previewer_in_tmux run(false, "", status_line::on);
    ASSERT_TRUE(run.shows("Hit <CR> to begin preview..."));
    run.tmux().send_keys("Enter");
    ASSERT_TRUE(shows_braille(run.tmux()));
    const std::string keys = "Space next · Enter page · BkSp back · ↑ band · → shift · q quit";
    // The frame takes every row of 128x48: the status line takes the last.
    const auto last_row_is = [&](const std::string& text) {
        return wait_until([&] {
            const std::vector<std::string> screen = run.tmux().screen();
            return screen.size() == pane_rows && screen.back() == text;
        });
    };
    EXPECT_TRUE(last_row_is("rules.dvi — page 1 (1 of 2) — band 1/3   " + keys))
        << show_screen(run.tmux().screen());
    run.tmux().send_keys("Space");
    EXPECT_TRUE(last_row_is("rules.dvi — page 1 (1 of 2) — band 2/3   " + keys))
        << show_screen(run.tmux().screen());
    run.tmux().send_keys("Right");
    EXPECT_TRUE(last_row_is("rules.dvi — page 1 (1 of 2) — band 2/3 — shifted   " + keys))
        << show_screen(run.tmux().screen());
    run.tmux().send_keys("Enter");
    EXPECT_TRUE(last_row_is("rules.dvi — page 2 (2 of 2) — band 1/3 — shifted   " + keys))
        << show_screen(run.tmux().screen());
    ASSERT_TRUE(wait_until([&] { return run.tmux().pane_format("#{mouse_sgr_flag}") == "1"; }));
    run.tmux().send_bytes(click_at(10, 10));
    EXPECT_TRUE(last_row_is("rules.dvi — page 2 (2 of 2) — band 1/3 — shifted — zoom 2×   " + keys))
        << show_screen(run.tmux().screen());
    run.tmux().send_bytes(mouse_report(64, 10, 10));  // the wheel away from the reader: Up
    EXPECT_TRUE(last_row_is("rules.dvi — page 2 (2 of 2) — band 3/3 — shifted — zoom 2×   " + keys))
        << show_screen(run.tmux().screen());
    run.tmux().send_bytes(click_at(10, 10));
    EXPECT_TRUE(last_row_is("rules.dvi — page 2 (2 of 2) — band 3/3 — shifted   " + keys))
        << show_screen(run.tmux().screen());
    run.tmux().send_keys("q");
    ASSERT_TRUE(run.wait_for_end());

    previewer_in_tmux quiet;
    ASSERT_TRUE(quiet.shows("Hit <CR> to begin preview..."));
    quiet.tmux().send_keys("Enter");
    ASSERT_TRUE(shows_braille(quiet.tmux()));
    expect_rule_band(quiet.tmux().screen(), page1_rule, pane_columns, pane_rows,
                     "page 1 without a status line");
    EXPECT_FALSE(screen_holds(quiet.tmux().screen(), "band")) << show_screen(quiet.tmux().screen());
    quiet.tmux().send_keys("q");
    ASSERT_TRUE(quiet.wait_for_end());
}

// Mouse reports written to the pane's input, as the terminal writes them: a click zooms
// in about its point (the top left corner: the part from 0, 0), drags move the zoomed
// part, the next click shows the whole picture again. None of them reaches the previewer
// as a key: it waits for a key once in all, as its one snapshot shows. DVIPEEK_MOUSE=off
// asks the terminal for no mouse mode at all, and every end turns off what was asked for.
TEST(TerminalMonitorInTmux, mouse_reports_zoom_and_pan_and_never_reach_the_previewer) {
    skip_without_tmux();
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "the mouse on" : "DVIPEEK_MOUSE=off");
        previewer_in_tmux run(
            false, "", status_line::off,
            std::string("DVIPEEK_SNAPSHOT=shot-%d.pbm DVIPEEK_MOUSE=") + (mouse ? "on" : "off"));
        ASSERT_TRUE(run.tmux().started());
        run.tmux().record_output(run.file("output"));
        ASSERT_TRUE(run.shows("Hit <CR> to begin preview...")) << show_screen(run.tmux().screen());
        const std::vector<std::string> before = run.tmux().screen();
        run.tmux().send_keys("Enter");
        ASSERT_TRUE(shows_braille(run.tmux()));
        if (mouse) {
            ASSERT_TRUE(wait_until([&] {
                return run.tmux().pane_format("#{mouse_button_flag}#{mouse_sgr_flag}") == "11";
            })) << "no mouse reports asked for";
            std::vector<std::string> shown = run.tmux().screen();
            run.tmux().send_bytes(click_at(1, 1));
            ASSERT_TRUE(changed_to_braille(run.tmux(), shown))
                << "no zoom" << show_screen(run.tmux().screen());
            expect_rule_band(run.tmux().screen(), zoomed_rule(page1_rule, 0, 0), pane_columns, pane_rows,
                             "zoomed");
            // Two drags of 127 cells leftwards: 2 * 127 * 360 / 128 pixels, past the right edge.
            shown = run.tmux().screen();
            run.tmux().send_bytes(drag(128, 1, 24) + drag(128, 1, 30));
            ASSERT_TRUE(changed_to_braille(run.tmux(), shown))
                << "no pan" << show_screen(run.tmux().screen());
            ASSERT_TRUE(wait_until([&] {
                return screen_holds(run.tmux().screen(), full_cell) &&
                       run.tmux().screen().at(36).substr(0, 3) == full_cell;
            })) << show_screen(run.tmux().screen());
            expect_rule_band(run.tmux().screen(), zoomed_rule(page1_rule, 360, 0), pane_columns, pane_rows,
                             "moved to the right edge");
            shown = run.tmux().screen();
            run.tmux().send_bytes(click_at(64, 24));
            ASSERT_TRUE(changed_to_braille(run.tmux(), shown)) << show_screen(run.tmux().screen());
            expect_rule_band(run.tmux().screen(), page1_rule, pane_columns, pane_rows,
                             "the whole picture again");
        } else {
            run.tmux().send_bytes(click_at(1, 1) + drag(128, 1, 24) + mouse_report(65, 5, 5));
        }
        run.tmux().send_keys("q");
        expect_terminal_given_back(run, before, "q");
        EXPECT_EQ(run.tmux().pane_format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");
        EXPECT_TRUE(std::filesystem::exists(run.file("shot-1.pbm")));
        EXPECT_FALSE(std::filesystem::exists(run.file("shot-2.pbm"))) << "a mouse report came as a key";
        // The last thing written leaves the alternate screen; before it, every mode asked for
        // is turned off again.
        ASSERT_TRUE(wait_until([&] { return read_file(run.file("output")).ends_with("\x1b[?1049l"); }));
        const std::string output = read_file(run.file("output"));
        const std::size_t on = output.rfind("\x1b[?1002h"), off = output.rfind("\x1b[?1002l");
        if (mouse) {
            ASSERT_NE(on, std::string::npos);
            EXPECT_NE(off, std::string::npos);
            EXPECT_GT(off, on);
        } else {
            EXPECT_EQ(output.find("\x1b[?100"), std::string::npos) << "a mouse mode asked for";
        }
    }
}

// A pane that draws no pictures, with a display named: the picture goes to a window there
// (auto's choice, or asked for), and the pane says so in one line before the prompt, so
// that a display nobody at this terminal sees is no trap.
TEST(TerminalMonitorInTmux, a_window_chosen_from_the_terminal_is_named_there) {
    skip_without_tmux();
    if (!platform::window_monitor_built_in()) GTEST_SKIP() << "dvipeek was built without SDL2 (libsdl2-dev)";
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!tool_found(tool)) GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, xdotool)";
    }
    for (const char* monitor : {"auto", "window"}) {
        SCOPED_TRACE(monitor);
        xvfb_display x;
        ASSERT_TRUE(x.started());
        scratch_directory dir;
        write_rules_document(dir.file("rules.dvi"));
        std::filesystem::create_directory(dir.file("runtime"));
        std::filesystem::permissions(dir.file("runtime"), std::filesystem::perms::owner_all);
        std::ofstream(dir.file("run.sh"))
            << "cd '" << dir.path().string() << "'\n"
            << "unset WAYLAND_DISPLAY DVIPEEK_TERMINAL_GRAPHICS DVIPEEK_SNAPSHOT DVIPEEK_ADAPTER\n"
            << "export DISPLAY=" << x.name() << " DVIPEEK_MONITOR=" << monitor << " XDG_RUNTIME_DIR='"
            << dir.file("runtime") << "'\n"
            << (tmux_may_pass_sixel() ? "export DVIPEEK_TERMINAL_GRAPHICS=braille\n" : "")
            << "timeout --foreground 120 '" << DVIPEEK_BINARY << "' rules.dvi\n"
            << "echo $? > status\n"
            << "exec sleep 120\n";
        tmux_session tmux("sh '" + dir.file("run.sh") + "'", pane_columns, pane_rows);
        ASSERT_TRUE(tmux.started());
        const std::string notice = "dvipeek: picture in a window on display " + x.name() +
                                   "; DVIPEEK_MONITOR=terminal shows it here";
        ASSERT_TRUE(wait_until([&] { return screen_holds(tmux.screen(), "Hit <CR> to begin preview..."); }))
            << show_screen(tmux.screen());
        const std::vector<std::string> screen = tmux.screen();
        const auto row_of = [&](const std::string& text) {
            return std::find(screen.begin(), screen.end(), text) - screen.begin();
        };
        EXPECT_LT(row_of(notice), row_of("Hit <CR> to begin preview...")) << show_screen(screen);
        EXPECT_EQ(std::count_if(screen.begin(), screen.end(),
                                [](const std::string& row) {
                                    return row.find("picture in a window") != std::string::npos;
                                }),
                  1)
            << show_screen(screen);
        EXPECT_NE(x_window::find(x, "dvipeek"), nullptr) << "no window on " << x.name();
        EXPECT_EQ(tmux.pane_format("#{alternate_on}"), "0") << "the pane was taken for a picture";
        tmux.send_keys("Enter");
        tmux.send_keys("q");
        ASSERT_TRUE(wait_until([&] { return !read_file(dir.file("status")).empty(); }))
            << show_screen(tmux.screen());
        EXPECT_EQ(read_file(dir.file("status")), "1\n");
    }
}

// A replay of a thousand bands, each of which takes a while on the new copy, would run for
// minutes: the status line says how far it is, and q ends it at once. Keys are looked at
// between the bands, so a band stays short even unoptimised and under the sanitizers.
TEST(TerminalMonitorInTmux, a_long_replay_says_how_far_it_is_and_q_ends_it_at_once) {
    skip_without_tmux();
    previewer_in_tmux run(false, "on", status_line::on);
    ASSERT_TRUE(run.shows("Hit <CR> to begin preview..."));
    run.tmux().send_keys("Enter");
    ASSERT_TRUE(shows_braille(run.tmux()));
    for (int i = 0; i < 1000; ++i) run.tmux().send_keys("Up");
    run.tmux().send_keys("Right");
    ASSERT_TRUE(run.shows("— shifted")) << show_screen(run.tmux().screen());
    write_page_of_full_screen_rules(run.document(), 200'000);
    ASSERT_TRUE(run.shows("— reloading: ")) << show_screen(run.tmux().screen());
    EXPECT_TRUE(screen_holds(run.tmux().screen(), " of 1001 keys")) << show_screen(run.tmux().screen());
    EXPECT_TRUE(screen_holds(run.tmux().screen(), "— shifted — reloading")) << "the view shown before it";
    run.tmux().send_keys("q");
    ASSERT_TRUE(run.wait_for_end()) << "q waited for the replay";
    EXPECT_EQ(run.status(), "1\n");
}

// Ctrl-Z under a shell with job control, typed to the previewer itself and to one that a
// script runs: the whole job stops (as the terminal driver stops it), the shell takes the
// terminal back as it was at the start, and after fg raw mode and the picture come back.
TEST(TerminalMonitorInTmux, ctrl_z_stops_with_the_terminal_given_back_and_fg_takes_it_again) {
    skip_without_tmux();
    struct launcher {
        const char* what;
        bool in_script;
    };
    for (const launcher& how :
         {launcher{"typed at the prompt", false}, launcher{"under bash script.sh", true}}) {
        SCOPED_TRACE(how.what);
        scratch_directory dir;
        write_rules_document(dir.file("rules.dvi"));
        const std::string preview =
            "DVIPEEK_MONITOR=terminal DVIPEEK_TERMINAL_GRAPHICS=braille DVIPEEK_STATUS=off '" +
            std::string(DVIPEEK_BINARY) + "' rules.dvi";
        // The script goes on after the previewer, as make does, so that bash cannot exec it.
        std::ofstream(dir.file("script.sh")) << preview << "\nexit $?\n";
        const std::string command = "stty -g > stty.before; " + (how.in_script ? "bash script.sh" : preview);
        tmux_session tmux("env PS1='$ ' bash --norc --noprofile -i", pane_columns, pane_rows);
        ASSERT_TRUE(tmux.started());
        const auto file_written = [&](const std::string& name) {
            return wait_until([&] { return !read_file(dir.file(name)).empty(); });
        };
        tmux.send_keys("cd '" + dir.path().string() +
                       "' && unset DISPLAY WAYLAND_DISPLAY DVIPEEK_SNAPSHOT DVIPEEK_ADAPTER");
        tmux.send_keys("Enter");
        tmux.send_keys(command);
        tmux.send_keys("Enter");
        ASSERT_TRUE(wait_until([&] { return screen_holds(tmux.screen(), "Hit <CR> to begin preview..."); }))
            << show_screen(tmux.screen());
        tmux.send_keys("Enter");
        ASSERT_TRUE(shows_braille(tmux)) << show_screen(tmux.screen());

        tmux.send_keys("C-z");
        ASSERT_TRUE(wait_until([&] { return screen_holds(tmux.screen(), "Stopped"); }))
            << show_screen(tmux.screen());
        EXPECT_EQ(tmux.pane_format("#{alternate_on}"), "0");
        EXPECT_EQ(tmux.pane_format("#{cursor_flag}"), "1");
        tmux.send_keys("stty -g > stty.stopped");
        tmux.send_keys("Enter");
        ASSERT_TRUE(file_written("stty.stopped"))
            << "the shell has no terminal" << show_screen(tmux.screen());
        EXPECT_EQ(read_file(dir.file("stty.stopped")), read_file(dir.file("stty.before")));

        tmux.send_keys("fg");
        tmux.send_keys("Enter");
        ASSERT_TRUE(wait_until([&] { return tmux.pane_format("#{alternate_on}") == "1"; }));
        ASSERT_TRUE(shows_braille(tmux)) << show_screen(tmux.screen());
        expect_rule_band(tmux.screen(), page1_rule, pane_columns, pane_rows, "page 1 after fg");
        const std::vector<std::string> page1 = tmux.screen();
        tmux.send_keys("Right");  // taken without Enter only in raw mode
        ASSERT_TRUE(changed_to_braille(tmux, page1)) << "no raw mode after fg" << show_screen(tmux.screen());

        tmux.send_keys("q");
        // The job's status is fg's; asked once the shell's prompt is back.
        ASSERT_TRUE(wait_until([&] {
            std::vector<std::string> screen = tmux.screen();
            while (!screen.empty() && screen.back().empty()) screen.pop_back();
            return tmux.pane_format("#{alternate_on}") == "0" && !screen.empty() && screen.back() == "$";
        })) << show_screen(tmux.screen());
        tmux.send_keys("echo $? > status; stty -g > stty.after");
        tmux.send_keys("Enter");
        ASSERT_TRUE(file_written("stty.after")) << show_screen(tmux.screen());
        EXPECT_EQ(read_file(dir.file("status")), "1\n");
        EXPECT_EQ(read_file(dir.file("stty.after")), read_file(dir.file("stty.before")));
        EXPECT_EQ(tmux.pane_format("#{alternate_on}"), "0");
        EXPECT_EQ(tmux.pane_format("#{cursor_flag}"), "1");
    }
}

}  // namespace
