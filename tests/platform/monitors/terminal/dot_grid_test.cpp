#include "platform/monitors/terminal/dot_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/monitors/terminal/box_scaler.h"
#include "platform/monitors/terminal/frame_fit.h"
#include "support/image_files.h"
#include "support/pictures.h"
#include "support/processes.h"

using namespace test_support;

namespace {

using platform::dot_grid;
using platform::picture;

constexpr int braille_threshold = 3;
constexpr int octant_threshold = 4;

// Terminals from 80x24 to 480x135 cells, their pixel size unknown, and the dot grids
// braille and octants draw on them.
std::vector<platform::terminal_size> terminal_sizes() {
    std::vector<platform::terminal_size> sizes;
    for (int step = 0; step <= 40; ++step) sizes.push_back({80 + 10 * step, 24 + 111 * step / 40, 0, 0});
    return sizes;
}

struct grid_size {
    int width;
    int height;
};

grid_size dots_for(const platform::terminal_size& size) {
    const platform::frame_place place = platform::fit_dot_cells(size);
    return {place.columns * 2, place.rows * 4};
}

std::string describe(const grid_size& grid) {
    return std::to_string(grid.width) + "x" + std::to_string(grid.height) + " dots";
}

// Full-length one-pixel strokes 13 pixels apart, from first on: down the screen, or
// across it.
picture strokes(bool down, int first) {
    picture shown = blank_screen();
    const int spacing = 13;
    if (down) {
        for (int x = first; x < shown.width; x += spacing)
            for (int y = 0; y < shown.height; ++y) light(shown, x, y);
    } else {
        for (int y = first; y < shown.height; y += spacing)
            for (int x = 0; x < shown.width; ++x) light(shown, x, y);
    }
    return shown;
}

// The dots whose boxes hold picture pixel p of length pixels, on a grid of dots.
std::pair<int, int> dots_over(int p, int pixels, int dots) {
    return {static_cast<int>(std::int64_t{p} * dots / pixels),
            static_cast<int>((std::int64_t{p + 1} * dots - 1) / pixels)};
}

TEST(DotGrid, a_dark_picture_lights_no_dot_and_a_lit_one_every_dot) {
    picture dark = blank_screen();
    picture lit = dark;
    std::fill(lit.bits.begin(), lit.bits.end(), std::uint8_t{0xFF});
    std::vector<grid_size> grids = {{1440, 1080}, {720, 348}, {481, 233}};  // a dot per pixel or less
    for (const auto& size : terminal_sizes()) grids.push_back(dots_for(size));
    dot_grid grid;
    for (const grid_size& dots : grids)
        for (int threshold : {braille_threshold, octant_threshold})
            for (const picture* shown : {&dark, &lit}) {
                grid.sample(*shown, dots.width, dots.height, threshold);
                std::size_t lit_dots = 0;
                for (int y = 0; y < dots.height; ++y)
                    for (int x = 0; x < dots.width; ++x) lit_dots += grid.row(y)[x];
                const std::size_t wanted =
                    shown == &dark ? 0 : static_cast<std::size_t>(dots.width) * dots.height;
                EXPECT_EQ(lit_dots, wanted) << describe(dots) << (shown == &dark ? ", dark" : ", lit");
            }
}

TEST(DotGrid, a_one_pixel_stroke_never_vanishes) {
    dot_grid grid;
    for (const auto& size : terminal_sizes()) {
        const grid_size dots = dots_for(size);
        for (int threshold : {braille_threshold, octant_threshold})
            for (bool down : {true, false})
                for (int first = 0; first < 13; ++first) {
                    const picture shown = strokes(down, first);
                    grid.sample(shown, dots.width, dots.height, threshold);
                    const int pixels = down ? shown.width : shown.height;
                    const int along = down ? dots.height : dots.width;
                    for (int p = first; p < pixels; p += 13) {
                        const auto [from, to] = dots_over(p, pixels, down ? dots.width : dots.height);
                        for (int d = 0; d < along; ++d) {
                            bool lit = false;
                            for (int k = from; k <= to; ++k)
                                lit |= down ? grid.row(d)[k] != 0 : grid.row(k)[d] != 0;
                            if (!lit) {
                                ADD_FAILURE() << describe(dots) << ", threshold " << threshold
                                              << ": the stroke " << (down ? "down at x " : "across at y ")
                                              << p << " vanishes at dot " << d;
                                goto next_picture;
                            }
                        }
                    }
                next_picture:;
                }
    }
}

// How much of dot (x, y)'s box the lit pixels of shown cover, in units of 1 / (dots.width
// x dots.height) of a pixel's area.
std::int64_t covered(const picture& shown, grid_size dots, int x, int y) {
    auto overlap = [](std::int64_t begin, std::int64_t end, std::int64_t from, std::int64_t to) {
        return std::max<std::int64_t>(0, std::min(end, to) - std::max(begin, from));
    };
    const std::int64_t left = std::int64_t{x} * shown.width, right = left + shown.width;
    const std::int64_t top = std::int64_t{y} * shown.height, bottom = top + shown.height;
    std::int64_t area = 0;
    for (auto py = top / dots.height; py * dots.height < bottom; ++py)
        for (auto px = left / dots.width; px * dots.width < right; ++px)
            if (shown.bits[static_cast<std::size_t>(py * shown.stride() + px / 8)] & (0x80 >> (px % 8)))
                area += overlap(left, right, px * dots.width, (px + 1) * dots.width) *
                        overlap(top, bottom, py * dots.height, (py + 1) * dots.height);
    return area;
}

// With a threshold out of the sharpened rule's reach only ridges light dots. A faint ridge
// is a letter's or a rule's fringe, and lighting it fills the letters again: a ridge counts
// only where it holds at least half of what a one-pixel stroke through the dot gives it, a
// stroke down (sy pixels of area) or across (sx), so never below half the smaller.
TEST(DotGrid, a_ridge_lights_only_a_dot_that_holds_half_a_one_pixel_stroke) {
    const int out_of_reach = 100;
    std::vector<std::pair<std::string, picture>> pictures;
    for (int width : {2, 5, 9, 14})
        for (int height : {2, 4, 7})
            for (int offset = 0; offset < 5; ++offset) {
                picture shown = blank_screen();
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) light(shown, 300 + 2 * offset + x, 150 + offset + y);
                pictures.emplace_back("a " + std::to_string(width) + "x" + std::to_string(height) +
                                          " block at offset " + std::to_string(offset),
                                      shown);
            }
    const auto band = read_pbm(file_bytes(source_path("tests/fixtures/expected/pages-1-top.pbm")));
    ASSERT_TRUE(band);
    pictures.emplace_back("a real band", *band);
    dot_grid grid;
    for (const auto& size : terminal_sizes()) {
        const grid_size dots = dots_for(size);
        if (2 * 720 <= 3 * dots.width && 2 * 348 <= 3 * dots.height) continue;  // not sharpened
        // The smaller of sx and sy pixels, in the units covered counts in.
        const std::int64_t stroke = std::min(std::int64_t{720} * dots.height, std::int64_t{348} * dots.width);
        for (const auto& [what, shown] : pictures) {
            grid.sample(shown, dots.width, dots.height, out_of_reach);
            int faint = 0;
            for (int y = 0; y < dots.height; ++y)
                for (int x = 0; x < dots.width; ++x)
                    faint += grid.row(y)[x] && 2 * covered(shown, dots, x, y) < stroke;
            EXPECT_EQ(faint, 0) << describe(dots) << ", " << what << ": dots lit by a faint ridge";
        }
    }
}

}  // namespace

namespace {

// Small letters as body text sets them on the card, their insides marked 'o'.
const std::vector<std::string> small_o = {
    ".####.", "##oo##", "##oo##", "##oo##", "##oo##", "##oo##", ".####.",
};
const std::vector<std::string> small_e = {
    ".####.", "##oo##", "##oo##", "##oo##", "######", "##....", "##...#", ".####.",
};

picture with_letter(const std::vector<std::string>& letter, int left, int top) {
    picture shown = blank_screen();
    for (std::size_t y = 0; y < letter.size(); ++y)
        for (std::size_t x = 0; x < letter[y].size(); ++x)
            if (letter[y][x] == '#') light(shown, left + static_cast<int>(x), top + static_cast<int>(y));
    return shown;
}

// Whether a dot whose box's centre lies inside the letter is dark; none when no centre
// lies inside.
template <typename rows_of>
std::optional<bool> stays_open(const std::vector<std::string>& letter, int left, int top, grid_size dots,
                               rows_of row) {
    std::optional<bool> open;
    for (int y = 0; y < dots.height; ++y)
        for (int x = 0; x < dots.width; ++x) {
            const int px = (2 * x + 1) * 720 / (2 * dots.width) - left;
            const int py = (2 * y + 1) * 348 / (2 * dots.height) - top;
            if (px < 0 || py < 0 || py >= static_cast<int>(letter.size()) ||
                px >= static_cast<int>(letter[0].size()))
                continue;
            if (letter[static_cast<std::size_t>(py)][static_cast<std::size_t>(px)] == 'o')
                open = open.value_or(false) || !row(y)[x];
        }
    return open;
}

TEST(DotGrid, small_letters_stay_open_where_any_lit_pixel_fills_them) {
    const grid_size dots = dots_for({200, 60, 0, 0});
    dot_grid grid;
    for (const auto* letter : {&small_o, &small_e}) {
        const char* name = letter == &small_o ? "o" : "e";
        int filled_by_any_lit = 0;
        for (int left = 300; left < 309; ++left)
            for (int top = 150; top < 153; ++top) {
                const picture shown = with_letter(*letter, left, top);
                platform::box_scaler any_lit(shown, dots.width, dots.height);
                grid.sample(shown, dots.width, dots.height, braille_threshold);
                const auto open = stays_open(*letter, left, top, dots, [&](int y) { return grid.row(y); });
                if (!open) continue;  // no dot falls inside at this place
                EXPECT_TRUE(*open) << name << " at " << left << "," << top << " filled";
                filled_by_any_lit +=
                    !*stays_open(*letter, left, top, dots, [&](int y) { return any_lit.row(y); });
            }
        EXPECT_GT(filled_by_any_lit, 0) << name << ": any lit pixel never fills it, so this shows nothing";
    }
}

}  // namespace
