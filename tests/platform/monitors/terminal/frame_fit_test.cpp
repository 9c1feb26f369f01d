/*
 * Checks where frames are placed on terminals of many shapes, mostly by properties that must hold
 * for any size and not by fixed answers. fit_cells and fit_dot_cells are judged in whole cells,
 * fit_pixels in exact pixels. The cell size helpers turn cells into pixels so that proportions and
 * edges can be compared, and expect_inside holds the bounds the tests share.
 */
#include "platform/monitors/terminal/frame_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using platform::fit_cells;
using platform::fit_pixels;
using platform::frame_place;
using platform::terminal_size;

const terminal_size sizes[] = {
    {80, 24, 0, 0},                               // pixel size unknown: cells taken as twice as high as wide
    {80, 24, 800, 480},   {200, 50, 2000, 1000},  // wide: the height limits
    {40, 50, 400, 1000},                          // tall: the width limits
    {132, 43, 1188, 731},                         // cells 9x17
    {3, 2, 30, 40},                               // tiny
};

std::string describe(const terminal_size& size) {
    return std::to_string(size.columns) + "x" + std::to_string(size.rows) + " cells, " +
           std::to_string(size.width_pixels) + "x" + std::to_string(size.height_pixels) + " pixels";
}

// An unknown pixel size is given as 0 and read as cells of 10x20, which keeps the shape of twice
// as high as wide. Converting to double first avoids an integer division.
double cell_width(const terminal_size& size) {
    return size.width_pixels ? double(size.width_pixels) / size.columns : 10;
}
double cell_height(const terminal_size& size) {
    return size.height_pixels ? double(size.height_pixels) / size.rows : 20;
}

// Places count from 1, so the last column used is column + columns - 1: a frame of 64 columns at
// column 9 ends at 72.
void expect_inside(const frame_place& place, int columns, int rows, const std::string& what) {
    EXPECT_GE(place.column, 1) << what;
    EXPECT_GE(place.row, 1) << what;
    EXPECT_LE(place.column + place.columns - 1, columns) << what;
    EXPECT_LE(place.row + place.rows - 1, rows) << what;
}

TEST(FrameFit, cells_keep_four_to_three_fill_one_side_and_centre) {
    for (const terminal_size& size : sizes) {
        const std::string what = describe(size);
        const frame_place place = fit_cells(size);
        expect_inside(place, size.columns, size.rows, what);
        // Within the rounding to whole cells (one cell either way) the frame is 4:3.
        const double width = place.columns * cell_width(size);
        const double height = place.rows * cell_height(size);
        // The tolerance is the relative error of one cell in each direction. For 64x24 cells of
        // 10x20 the frame is 640x480, and the ratio may stray by 4/3 * (10/640 + 20/480), about
        // 0.076.
        EXPECT_NEAR(width / height, 4.0 / 3.0,
                    4.0 / 3.0 * (cell_width(size) / width + cell_height(size) / height))
            << what;
        EXPECT_TRUE(place.columns == size.columns || place.rows == size.rows)
            << what << ": fills neither side";
        // The left margin is column - 1 and the right one is what remains. They may differ by one
        // cell, since an odd remainder cannot be halved.
        EXPECT_LE(std::abs((place.column - 1) - (size.columns - place.columns - place.column + 1)), 1)
            << what;
        EXPECT_LE(std::abs((place.row - 1) - (size.rows - place.rows - place.row + 1)), 1) << what;
    }
}

TEST(FrameFit, pixels_are_exactly_four_to_three_in_whole_bands_above_the_last_row) {
    for (const terminal_size& size : sizes) {
        const std::string what = describe(size);
        const frame_place place = fit_pixels(size);
        // Sixel images are built from bands six pixels high. A height divisible by 6 also makes
        // the width, 4/3 of it, a whole number, so the ratio below can be tested exactly in
        // integers.
        EXPECT_EQ(place.height_pixels % 6, 0) << what;
        EXPECT_EQ(place.width_pixels * 3, place.height_pixels * 4) << what;
        // With a single row there is nothing above the last row, and the bound of rows - 1 would
        // be zero.
        if (size.rows > 1) {
            // The image's bottom edge stays above the last row, so drawing it never scrolls.
            expect_inside(place, size.columns, size.rows - 1, what);
            // The cell check alone could miss an image that overruns its cells by some pixels, so
            // the bottom edge is measured in pixels too. The 1e-9 absorbs rounding in the doubles.
            EXPECT_LE((place.row - 1) * cell_height(size) + place.height_pixels,
                      (size.rows - 1) * cell_height(size) + 1e-9)
                << what;
        }
        EXPECT_LE((place.column - 1) * cell_width(size) + place.width_pixels,
                  size.columns * cell_width(size) + 1e-9)
            << what;
    }
}

TEST(FrameFit, pixels_grow_with_the_window) {
    EXPECT_EQ(fit_pixels({80, 25, 800, 500}).height_pixels, 480);  // 24 rows of 20, a whole number of bands
    // 48 usable rows of 20 make 960 pixels, and the 1280 of width that go with them fit into 1600.
    EXPECT_EQ(fit_pixels({160, 49, 1600, 980}).height_pixels, 960);
}

TEST(FrameFit, pixels_stop_at_twice_the_monitor_and_stay_centred) {
    // 89 usable rows of 24 would allow 2136 pixels of height, so it is the cap and not the window
    // that limits this frame. Centred, it starts at column 101 and row 23.
    const frame_place place = fit_pixels({320, 90, 3840, 2160});  // 4K, cells 12x24
    EXPECT_EQ(place.height_pixels, 1080);
    EXPECT_EQ(place.width_pixels, 1440);
    EXPECT_EQ(place.column, (3840 - 1440) / 2 / 12 + 1);
    EXPECT_EQ(place.row, (89 * 24 - 1080) / 2 / 24 + 1);
}

TEST(FrameFit, dot_cells_stop_at_twice_the_monitor_and_stay_centred) {
    // Up to that bound, the cells of fit_cells.
    for (const terminal_size& size : sizes)
        EXPECT_EQ(platform::fit_dot_cells(size), fit_cells(size)) << describe(size);
    // A 4:3 frame of full height here is 360x135 cells, or 720x540 dots, still below the cap, so
    // both functions must agree.
    EXPECT_EQ(platform::fit_dot_cells({480, 135, 3840, 2160}),
              fit_cells({480, 135, 3840, 2160}));  // 4K, cells 8x16
    const struct {
        terminal_size size;
    } huge[] = {{{65535, 65535, 0, 0}},
                {{65535, 65535, 65535 * 8, 65535 * 16}},
                {{2000, 300, 0, 0}},
                {{700, 2000, 0, 0}}};
    for (const auto& c : huge) {
        const std::string what = describe(c.size);
        const frame_place place = platform::fit_dot_cells(c.size);
        // 1440 x 1080 dots at most, two across and four down a cell.
        EXPECT_LE(place.columns, 720) << what;
        EXPECT_LE(place.rows, 270) << what;
        // The frame must reach one limit. At 700x2000 the width runs out first: 700 columns need
        // only about 262 rows, short of 270, which is why the terminal's own width enters the
        // minimum.
        EXPECT_TRUE(place.columns == std::min(720, c.size.columns) || place.rows == 270)
            << what << ": fills neither";
        expect_inside(place, c.size.columns, c.size.rows, what);
        EXPECT_LE(std::abs((place.column - 1) - (c.size.columns - place.columns - place.column + 1)), 1)
            << what;
        EXPECT_LE(std::abs((place.row - 1) - (c.size.rows - place.rows - place.row + 1)), 1) << what;
    }
}

}  // namespace
