/*
 * Drives the monitor through a fake port and checks exactly which bytes it writes and when. Each
 * write is kept as one entry, so counting entries shows whether a call drew something, stayed
 * silent or split a frame. A test changes the recorded size or flag, calls the monitor and reads
 * the entries back. The monitor writes on its way out as well, so the record has to outlive it.
 * The cases cover entering and leaving the alternate screen, redrawing, the status line and the
 * mouse.
 */
#include "platform/monitors/terminal/terminal_monitor.h"

#include <gtest/gtest.h>

#include "platform/console/printable_text.h"
#include "platform/keys.h"
#include "platform/monitors/terminal/zoom.h"
#include "support/pictures.h"

using namespace test_support;

namespace {

using platform::terminal_graphics;
using platform::terminal_monitor;

constexpr std::string_view enter = "\x1b[?1049h\x1b[?25l";  // alternate screen, cursor hidden
// Undoes the entry in reverse: the cursor is shown first, then the normal screen comes back.
constexpr std::string_view give_back = "\x1b[?25h\x1b[?1049l";
constexpr std::string_view erase = "\x1b[H\x1b[2J";

// Shared by the test and the port, so a test can alter the size while the monitor, which owns the
// port, is running.
struct recorded_terminal {
    std::vector<std::string> writes;
    // Columns, rows, then pixels, which makes a cell 10 by 20 pixels.
    platform::terminal_size size{80, 24, 800, 480};
    bool resized = false;
};

class fake_port final : public platform::terminal_port {
public:
    explicit fake_port(recorded_terminal& terminal) : terminal_(terminal) {}
    platform::terminal_size size() override { return terminal_.size; }
    // Reading the flag clears it, so one resize is reported once.
    bool take_resize() override { return std::exchange(terminal_.resized, false); }
    // Copies the bytes, since the view may point into a buffer the monitor uses again.
    void write(std::string_view frame) override { terminal_.writes.emplace_back(frame); }

private:
    recorded_terminal& terminal_;
};

// The record is a member of the fixture and the monitors are locals of the test body, so they are
// destroyed first and their last writes still have somewhere to go.
struct TerminalMonitor : testing::Test {
    recorded_terminal terminal;
    std::unique_ptr<terminal_monitor> make(terminal_graphics graphics, bool mouse = false) {
        return std::make_unique<terminal_monitor>(graphics, std::make_unique<fake_port>(terminal), mouse);
    }
};

bool starts_with(const std::string& text, std::string_view prefix) {
    // A text shorter than the prefix compares as unequal, so no length check is needed here.
    return text.compare(0, prefix.size(), prefix) == 0;
}
bool ends_with(const std::string& text, std::string_view suffix) {
    // Without the length check the subtraction would wrap for a short text and compare would
    // throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST_F(TerminalMonitor, graphics_mode_takes_the_alternate_screen_in_one_write_per_frame) {
    for (terminal_graphics graphics :
         {terminal_graphics::braille, terminal_graphics::sixel, terminal_graphics::kitty}) {
        // The monitor of the previous round was destroyed at the end of its loop body and wrote
        // the screen back, which must not count as part of this round.
        terminal.writes.clear();
        auto monitor = make(graphics);
        monitor->present(screen_with_f());
        ASSERT_EQ(terminal.writes.size(), 1u);
        EXPECT_TRUE(starts_with(terminal.writes[0], std::string(enter) + std::string(erase)));
        EXPECT_GT(terminal.writes[0].size(), 100u) << "no picture in the frame";
    }
}

TEST_F(TerminalMonitor, frames_are_sent_only_when_the_picture_changed) {
    auto monitor = make(terminal_graphics::braille);
    monitor->present(screen_with_f());
    monitor->present(screen_with_f());
    monitor->refresh();
    EXPECT_EQ(terminal.writes.size(), 1u);
    monitor->present(blank_screen());
    ASSERT_EQ(terminal.writes.size(), 2u);
    EXPECT_FALSE(starts_with(terminal.writes[1], enter)) << "entered the alternate screen twice";
    // The frame is 64 of the 80 columns wide, which leaves 8 on either side, so its first row
    // starts at column 9.
    EXPECT_NE(terminal.writes[1].find("\x1b[1;9H"), std::string::npos)
        << "the frame does not redraw its first row";
}

TEST_F(TerminalMonitor, a_resize_redraws_the_same_picture_refitted) {
    auto monitor = make(terminal_graphics::braille);
    monitor->present(screen_with_f());
    terminal.size = {120, 40, 1200, 800};
    // The flag is what the port reports as a resize, so the new size and the flag are set together
    // before the refresh.
    terminal.resized = true;
    monitor->refresh();
    ASSERT_EQ(terminal.writes.size(), 2u);
    // Starts with the erase and not with the entry, because the alternate screen is already held.
    EXPECT_TRUE(starts_with(terminal.writes[1], erase))
        << "the old frame is left standing beside the new one";
    EXPECT_NE(terminal.writes[1].find("\x1b[40;"), std::string::npos) << "not refitted to 40 rows";
    // The flag was used up by the refresh before, so this one has nothing to draw.
    monitor->refresh();
    EXPECT_EQ(terminal.writes.size(), 2u);
}

TEST_F(TerminalMonitor, text_mode_gives_the_screen_back_once) {
    auto monitor = make(terminal_graphics::braille);
    monitor->present(screen_with_f());
    // An empty picture stands for text mode, and the monitor answers it by leaving the alternate
    // screen.
    monitor->present(platform::picture{});
    ASSERT_EQ(terminal.writes.size(), 2u);
    EXPECT_EQ(terminal.writes[1], give_back);
    // The screen is already back, so neither another empty picture nor a release may write again.
    monitor->present(platform::picture{});
    monitor->release();
    EXPECT_EQ(terminal.writes.size(), 2u);
    monitor->present(screen_with_f());  // graphics again: the alternate screen again
    ASSERT_EQ(terminal.writes.size(), 3u);
    EXPECT_TRUE(starts_with(terminal.writes[2], enter));
}

TEST_F(TerminalMonitor, every_end_gives_the_screen_back) {
    const struct {
        const char* what;
        terminal_graphics graphics;
        std::string_view last;
    } cases[] = {{"braille", terminal_graphics::braille, give_back},
                 {"sixel", terminal_graphics::sixel, give_back},
                 {"kitty, its image removed first", terminal_graphics::kitty,
                  "\x1b_Ga=d,d=I,i=1,q=2\x1b\\\x1b[?25h\x1b[?1049l"}};
    // Release must write the ending exactly once. For kitty the image is deleted in the same write
    // and before the alternate screen is left.
    for (const auto& c : cases) {
        terminal.writes.clear();
        auto monitor = make(c.graphics);
        monitor->present(screen_with_f());
        monitor->release();
        ASSERT_EQ(terminal.writes.size(), 2u) << c.what;
        EXPECT_EQ(terminal.writes[1], c.last) << c.what;
        // Runs the destructor after a release, which must find nothing left to give back.
        monitor.reset();
        EXPECT_EQ(terminal.writes.size(), 2u) << c.what << ": given back twice";
    }
    terminal.writes.clear();
    {
        // Goes out of scope without a release, so the destructor alone has to restore the screen.
        auto monitor = make(terminal_graphics::braille);
        monitor->present(screen_with_f());
    }
    ASSERT_EQ(terminal.writes.size(), 2u) << "the destructor left the alternate screen standing";
    EXPECT_TRUE(ends_with(terminal.writes[1], give_back));
}

// The alternate screen was never entered, so not even an ending may be written, nor a deletion of
// a kitty image that was never sent.
TEST_F(TerminalMonitor, nothing_is_written_before_graphics_mode) {
    auto monitor = make(terminal_graphics::kitty);
    monitor->present(platform::picture{});
    monitor->refresh();
    monitor->release();
    EXPECT_TRUE(terminal.writes.empty());
}

// The status line: dimmed, in the first row under the picture or else the last row, the
// keys where they fit, written alone when only the view changed.
TEST_F(TerminalMonitor, the_status_line_follows_the_view) {
    auto monitor = make(terminal_graphics::braille);
    const std::string keys = "Space next · Enter page · BkSp back · ↑ band · → shift · q quit";
    terminal.size = {120, 60, 1200, 1200};  // the frame takes 120x45 cells: rows 8 to 52
    // Telling the view writes nothing by itself; the status goes out with the next frame, so a
    // single write is expected below. Only the part of the path after the last separator is shown.
    monitor->show_view({"d:\\tex\\doc.dvi", 7, 2, true});
    monitor->present(screen_with_f());
    ASSERT_EQ(terminal.writes.size(), 1u);
    // The 45 rows of the frame leave 15 of 60, of which 7 go above it. The frame ends at row 52
    // and the status takes row 53.
    EXPECT_TRUE(
        ends_with(terminal.writes[0],
                  "\x1b[53;1H\x1b[2K\x1b[2mdoc.dvi — page 7 — band 2/3 — shifted   " + keys + "\x1b[22m"))
        << terminal.writes[0].substr(terminal.writes[0].size() - 200);

    monitor->show_view({"d:\\tex\\doc.dvi", 7, 2, true});
    monitor->present(screen_with_f());
    EXPECT_EQ(terminal.writes.size(), 1u) << "nothing changed";
    monitor->show_view({"doc.dvi", -3, 3, false});
    monitor->present(screen_with_f());
    ASSERT_EQ(terminal.writes.size(), 2u);
    // The whole write is compared, which shows that the picture was not sent again when only the
    // view changed. A negative page number is shown as it is.
    EXPECT_EQ(terminal.writes[1],
              "\x1b[53;1H\x1b[2K\x1b[2mdoc.dvi — page -3 — band 3/3   " + keys + "\x1b[22m");

    terminal.size = {60, 15, 600, 300};  // the frame takes every row; the keys do not fit
    terminal.resized = true;
    // The file name holds an escape and a bell, which would act on the terminal if sent as they
    // are; each must come out as a question mark.
    monitor->show_view({"/tmp/\x1b]0;evil\x07.dvi", 1, 1, false});
    monitor->refresh();
    ASSERT_EQ(terminal.writes.size(), 3u);
    // The list of keys alone is 63 columns wide and the terminal has 60, so it is left out whole
    // and not cut.
    EXPECT_TRUE(
        ends_with(terminal.writes[2], "\x1b[15;1H\x1b[2K\x1b[2m?]0;evil?.dvi — page 1 — band 1/3\x1b[22m"))
        << terminal.writes[2].substr(terminal.writes[2].size() - 80);
}

// Whatever the name, the status stays in its one row, a column short of the width.
TEST_F(TerminalMonitor, the_status_line_is_one_row_whatever_the_name) {
    // Sixty characters of two columns each take 120 columns, more than the 80 there are, while the
    // count of characters alone would seem to fit.
    std::string sixty_cjk;
    for (int i = 0; i < 60; ++i) sixty_cjk += "\xe4\xb8\xad";  // U+4E2D, two columns each
    auto monitor = make(terminal_graphics::braille);
    terminal.size = {80, 24, 800, 480};
    monitor->present(screen_with_f());
    for (const std::string& name :
         {sixty_cjk + ".dvi", std::string(9, '\t') + sixty_cjk, std::string("a\nb\nc\r.dvi")}) {
        terminal.writes.clear();
        monitor->show_view({name, 1, 1, false});
        // The same picture is presented again, so the one write expected comes from the changed
        // view.
        monitor->present(screen_with_f());
        ASSERT_EQ(terminal.writes.size(), 1u) << name;
        const std::string& write = terminal.writes[0];
        // Skips the four bytes of the dim sequence, so that row holds just the visible text
        // between the two style codes.
        const std::size_t start = write.find("\x1b[2m") + 4, end = write.rfind("\x1b[22m");
        ASSERT_LT(start, end) << write;
        const std::string row = write.substr(start, end - start);
        EXPECT_EQ(row.find_first_of("\n\t\r"), std::string::npos) << row;
        EXPECT_LE(platform::display_width(row), 79u) << row;
        // Making the row printable once more must change nothing; a character cut in the middle of
        // its bytes would not come through unaltered.
        EXPECT_EQ(platform::shown_text(row), row) << "whole characters only";
    }
}

TEST_F(TerminalMonitor, without_a_view_told_there_is_no_status_line) {
    auto monitor = make(terminal_graphics::sixel);
    monitor->present(screen_with_f());
    ASSERT_EQ(terminal.writes.size(), 1u);
    // The dim sequence marks a status line, so its absence shows that none was drawn.
    EXPECT_EQ(terminal.writes[0].find("\x1b[2m"), std::string::npos);
}

// The mouse, where it is the monitor's: asked for only while keys are read on the
// alternate screen; a click zooms in about its point and the next out, a drag moves the
// zoomed part with the pointer, the wheel gives the arrows; every end turns it off.
TEST_F(TerminalMonitor, the_mouse_zooms_about_a_click_moves_the_zoomed_part_and_gives_the_wheel_arrows) {
    using platform::mouse_report;
    const auto report = [](mouse_report::kind_t kind, int column, int row) {
        // Button 0 is the one that clicks and drags; the reports with button 2 further down are
        // built by hand.
        return mouse_report{kind, 0, column, row};
    };
    // What the same monitor draws of a picture from scratch: the frame of a zoomed view
    // must be just that.
    const auto frame_of = [](const platform::picture& shown) {
        // Declared before the monitor so that it is destroyed after it, as the monitor writes once
        // more when it ends.
        recorded_terminal other;
        terminal_monitor plain(terminal_graphics::braille, std::make_unique<fake_port>(other));
        plain.present(shown);
        // The first write also enters and erases the screen; cutting that off leaves just the
        // picture, as a later frame on the same screen would have it.
        return other.writes.at(0).substr(enter.size() + erase.size());
    };
    const platform::picture f = screen_with_f();
    auto monitor = make(terminal_graphics::braille, true);  // 80x24: the frame is 64x24 cells from column 9
    monitor->reading_keys(true);
    EXPECT_TRUE(terminal.writes.empty()) << "asked for before the alternate screen";
    // Turned off and on again around the first frame, so the request expected next comes from
    // reading keys on a screen already taken.
    monitor->reading_keys(false);
    monitor->present(f);
    monitor->reading_keys(true);
    ASSERT_EQ(terminal.writes.size(), 2u);
    EXPECT_EQ(terminal.writes[1], "\x1b[?1002h\x1b[?1006h");

    // Column 9, row 1 is the first cell of the frame, so the zoomed part must start at the
    // picture's corner.
    EXPECT_EQ(monitor->take_mouse(report(mouse_report::press, 9, 1)), std::nullopt);
    EXPECT_EQ(monitor->take_mouse(report(mouse_report::release, 9, 1)), std::nullopt);
    EXPECT_EQ(terminal.writes.size(), 2u) << "drawn before the reports that came together are taken";
    // Taking reports only records the change; the drawing is left to the refresh, so several
    // reports cost one frame.
    monitor->refresh();
    ASSERT_EQ(terminal.writes.size(), 3u);
    EXPECT_EQ(terminal.writes[2], frame_of(platform::zoomed(f, {0, 0}))) << "the top left corner's part";

    // 10 cells to the left of 64 across: 10 * 360 / 64 pixels of the picture to the right.
    monitor->take_mouse(report(mouse_report::press, 40, 12));
    monitor->take_mouse(report(mouse_report::drag, 35, 12));
    monitor->take_mouse(report(mouse_report::drag, 30, 12));
    monitor->take_mouse(report(mouse_report::release, 30, 12));
    monitor->refresh();
    ASSERT_EQ(terminal.writes.size(), 4u);
    // 360 is the width of picture shown at zoom 2, half of 720. The result of 56.25 is expected as
    // 56, and the drag stays in row 12, so the vertical origin stays 0.
    EXPECT_EQ(terminal.writes[3], frame_of(platform::zoomed(f, {56, 0}))) << "a drag is no click";

    // The wheel does not move the view itself: it is handed back as a key for the caller to act
    // on.
    EXPECT_EQ(monitor->take_mouse(report(mouse_report::wheel_down, 30, 12)), platform::key::down);
    EXPECT_EQ(monitor->take_mouse(report(mouse_report::wheel_up, 30, 12)), platform::key::up);
    EXPECT_EQ(monitor->take_mouse(mouse_report{mouse_report::press, 2, 30, 12}), std::nullopt);
    monitor->take_mouse(mouse_report{mouse_report::release, 2, 30, 12});
    monitor->refresh();
    EXPECT_EQ(terminal.writes.size(), 4u) << "the right button changed the view";

    // Pressed and released in one cell, so it counts as a click. The view is zoomed already, and
    // the click zooms out wherever in the frame it falls.
    monitor->take_mouse(report(mouse_report::press, 50, 20));
    monitor->take_mouse(report(mouse_report::release, 50, 20));
    monitor->refresh();
    ASSERT_EQ(terminal.writes.size(), 5u);
    EXPECT_EQ(terminal.writes[4], frame_of(f)) << "the second click shows the whole picture again";

    monitor->reading_keys(false);
    ASSERT_EQ(terminal.writes.size(), 6u);
    // The two modes are switched off in the reverse of the order they were switched on.
    EXPECT_EQ(terminal.writes[5], "\x1b[?1006l\x1b[?1002l");
    monitor->reading_keys(true);
    monitor->release();
    ASSERT_EQ(terminal.writes.size(), 8u);
    // Entry 6 switched the mouse on again. The release sends the mouse off and the screen back in
    // one write, with the mouse first.
    EXPECT_EQ(terminal.writes[7], "\x1b[?1006l\x1b[?1002l" + std::string(give_back));
}

TEST_F(TerminalMonitor, the_zoom_is_on_the_status_line) {
    using platform::mouse_report;
    auto monitor = make(terminal_graphics::braille, true);
    // The last two numbers are the place of the page and the number of pages, shown in brackets
    // because the page's own number, 7 here, need not match its place.
    monitor->show_view({"doc.dvi", 7, 2, false, 3, 12});
    monitor->present(screen_with_f());
    monitor->reading_keys(true);
    monitor->take_mouse({mouse_report::press, 0, 40, 12});
    monitor->take_mouse({mouse_report::release, 0, 40, 12});
    monitor->refresh();
    // The three writes are the first frame, the mouse request and the zoomed frame; the click
    // itself wrote nothing.
    ASSERT_EQ(terminal.writes.size(), 3u);
    EXPECT_TRUE(
        ends_with(terminal.writes[2], "\x1b[2mdoc.dvi — page 7 (3 of 12) — band 2/3 — zoom 2×\x1b[22m"))
        << terminal.writes[2].substr(terminal.writes[2].size() - 80);
}

// DVIPEEK_MOUSE=off, or keys that do not come from the terminal: no mouse mode, and a
// report that comes all the same changes nothing.
TEST_F(TerminalMonitor, a_mouse_not_its_own_is_left_alone) {
    using platform::mouse_report;
    auto monitor = make(terminal_graphics::braille, false);
    monitor->present(screen_with_f());
    monitor->reading_keys(true);
    // With the mouse off even the wheel gives no key, so the caller sees no input at all.
    EXPECT_EQ(monitor->take_mouse({mouse_report::wheel_down, 0, 40, 12}), std::nullopt);
    monitor->take_mouse({mouse_report::press, 0, 40, 12});
    monitor->take_mouse({mouse_report::release, 0, 40, 12});
    monitor->refresh();
    monitor->reading_keys(false);
    // Only the picture was written: no mouse request on reading keys, no zoomed frame, and nothing
    // switched off afterwards.
    EXPECT_EQ(terminal.writes.size(), 1u);
    monitor->release();
    ASSERT_EQ(terminal.writes.size(), 2u);
    // The ending holds no mouse sequence, since the mouse was never asked for.
    EXPECT_EQ(terminal.writes[1], give_back);
}

}  // namespace
