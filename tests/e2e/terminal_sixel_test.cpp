// The previewer in xterm set up as a VT340 under Xvfb: the terminal reports Sixel graphics
// in its primary device attributes, so auto draws the page in pixels there rather than in
// a window of the display that DISPLAY names, and q gives the screen back.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/window_xvfb.h"

using namespace test_support;

namespace {

constexpr int screen_width = 720;
constexpr int screen_height = 348;
constexpr std::uint32_t black = 0x000000;  // the image's dark pixels; xterm's text is black on white
constexpr std::uint32_t white = 0xFFFFFF;

struct box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty while right < left
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    void add(int x, int y) {
        if (right < left) {
            *this = {x, y, x, y};
            return;
        }
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
        bottom = std::max(bottom, y);
    }
};

box bounds_of(const rgb_picture& shot, std::uint32_t colour, const box* within = nullptr) {
    box found;
    // Off xterm's black border round the window.
    constexpr int border = 3;
    const box all{border, border, shot.width - 1 - border, shot.height - 1 - border};
    const box& area = within != nullptr ? *within : all;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            if (shot.at(x, y) == colour) found.add(x, y);
    return found;
}

int count_of(const rgb_picture& shot, std::uint32_t colour) {
    return static_cast<int>(std::count(shot.pixels.begin(), shot.pixels.end(), colour));
}

class previewer_in_xterm {
public:
    previewer_in_xterm() {
        write_rules_document(dir_.file("rules.dvi"));
        std::ofstream(dir_.file("run.sh"))
            << "cd '" << dir_.path().string()
            << "'\n"
            // DISPLAY stays: xterm's own, where a window could open.
            << "unset WAYLAND_DISPLAY TMUX STY KITTY_WINDOW_ID TERM_PROGRAM DVIPEEK_TERMINAL_GRAPHICS\n"
            // The image is found as the black pixels on xterm's white: no status line beside it.
            << "export DVIPEEK_MONITOR=auto DVIPEEK_SNAPSHOT= DVIPEEK_ADAPTER= DVIPEEK_STATUS=off\n"
            << "timeout --foreground 120 '" << DVIPEEK_BINARY << "' rules.dvi\n"
            << "echo $? > status\n"
            << "exec sleep 120\n";
        terminal_ = std::make_unique<background_process>(
            std::vector<std::string>{"xterm", "-ti", "vt340", "-geometry", "100x40", "-T", title, "-e", "sh",
                                     dir_.file("run.sh")},
            tooling::environment_with({{"DISPLAY", x_.name()}}));
    }

    static constexpr const char* title = "dvipeek-sixel";
    const xvfb_display& x() const { return x_; }
    bool ended() const { return std::filesystem::exists(dir_.file("status")); }
    std::string status() const { return read_file(dir_.file("status")); }

private:
    xvfb_display x_;
    scratch_directory dir_;
    std::unique_ptr<background_process> terminal_;
};

TEST(TerminalMonitorInXterm, sixel_when_the_terminal_reports_it) {
    for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd"}) {
        if (!tool_found(tool))
            GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, xterm, xdotool, x11-apps)";
    }
    previewer_in_xterm run;
    ASSERT_TRUE(run.x().started());
    const auto window = x_window::find(run.x(), previewer_in_xterm::title);
    ASSERT_NE(window, nullptr);
    // The prompt's text on the white screen: the question to the terminal has been asked.
    ASSERT_TRUE(wait_until([&] { return count_of(window->screenshot(), black) > 0; }));
    window->press("Return");

    // The image, once xterm has drawn all of it: two screenshots alike, the rule inside.
    rgb_picture shot, previous;
    box image, rule;
    ASSERT_TRUE(wait_until([&] {
        previous = std::move(shot);
        shot = window->screenshot();
        image = bounds_of(shot, black);
        if (image.width() < 300 || count_of(shot, black) < image.width() * image.height() / 2) return false;
        rule = bounds_of(shot, white, &image);
        return rule.width() > 0 && shot.pixels == previous.pixels;
    })) << "no Sixel image appeared";
    EXPECT_NEAR(double(image.width()) / image.height(), 4.0 / 3.0, 0.02)
        << image.width() << "x" << image.height();
    const double across = double(image.width()) / screen_width, down = double(image.height()) / screen_height;
    EXPECT_NEAR(rule.left - image.left, page1_rule.left * across, 2);
    EXPECT_NEAR(rule.right + 1 - image.left, page1_rule.right * across, 2);
    EXPECT_NEAR(rule.top - image.top, page1_rule.top * down, 2);
    EXPECT_NEAR(rule.bottom + 1 - image.top, page1_rule.bottom * down, 2);

    window->press("q");
    ASSERT_TRUE(wait_until([&] { return run.ended(); }));
    EXPECT_EQ(run.status(), "1\n");
    // Back on the normal screen: the prompt's text, no image.
    ASSERT_TRUE(wait_until([&] {
        const rgb_picture after = window->screenshot();
        return count_of(after, black) > 0 && count_of(after, black) < after.width * after.height / 50;
    }));
}

}  // namespace
