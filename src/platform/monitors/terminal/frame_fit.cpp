/*
 * Turns a window size into the rectangle of cells, and the size in pixels, that a 4:3 picture
 * takes up. The aspect holds in pixels but places are counted in cells, so the fits first settle
 * the shape of one cell, then find the largest 4:3 box and round it to the grid. fit_dot_cells
 * trims an oversized window and hands it on to fit_cells. fit_pixels instead settles the image
 * height first and derives the width and the cells from it.
 */
#include "platform/monitors/terminal/frame_fit.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Terminals that keep their pixel size to themselves mostly draw cells twice as high as
// wide; this guess makes braille dots square.
constexpr int guessed_cell_width = 10;
constexpr int guessed_cell_height = 20;

// Twice the 540 lines of the card's monitor: a larger image would add bytes to every
// frame but no detail.
constexpr int largest_sixel_height = 1080;
// The same bound for dots, two across and four down a cell: 1440 x 1080 dots.
constexpr int most_dot_columns = largest_sixel_height * monitor_aspect_width / monitor_aspect_height / 2;
constexpr int most_dot_rows = largest_sixel_height / 4;

struct cell_shape {
    double width;
    double height;
};

cell_shape cell_of(const terminal_size& size) {
    // One missing value discards the others too, which also keeps the divisions below from
    // dividing by zero.
    if (size.width_pixels <= 0 || size.height_pixels <= 0 || size.columns <= 0 || size.rows <= 0)
        return {guessed_cell_width, guessed_cell_height};
    return {static_cast<double>(size.width_pixels) / size.columns,
            static_cast<double>(size.height_pixels) / size.rows};
}

struct extent {
    double width;
    double height;
};

extent fit_aspect(double width, double height) {
    // Compares width / height with 4 / 3 by cross-multiplying. 80x24 guessed cells are 800x480:
    // 2400 exceeds 1920, so the height limits and the box is 640x480.
    if (width * monitor_aspect_height <= height * monitor_aspect_width)
        return {width, width * monitor_aspect_height / monitor_aspect_width};
    return {height * monitor_aspect_width / monitor_aspect_height, height};
}

int clamp_count(double value, int most) {
    // std::clamp needs its upper bound not below its lower, hence the inner max; a window of no
    // columns still gives 1.
    return std::clamp(static_cast<int>(std::lround(value)), 1, std::max(most, 1));
}

}  // namespace

frame_place fit_cells(const terminal_size& size) {
    const cell_shape cell = cell_of(size);
    const extent box = fit_aspect(size.columns * cell.width, size.rows * cell.height);
    frame_place place;
    place.columns = clamp_count(box.width / cell.width, size.columns);
    place.rows = clamp_count(box.height / cell.height, size.rows);
    // An odd cell left over goes to the right, or below. 64 of 80 columns start at column 9.
    place.column = (size.columns - place.columns) / 2 + 1;
    place.row = (size.rows - place.rows) / 2 + 1;
    place.width_pixels = static_cast<int>(place.columns * cell.width);
    place.height_pixels = static_cast<int>(place.rows * cell.height);
    return place;
}

frame_place fit_dot_cells(const terminal_size& size) {
    if (size.columns <= most_dot_columns && size.rows <= most_dot_rows) return fit_cells(size);
    const cell_shape cell = cell_of(size);
    terminal_size bounded = size;
    bounded.columns = std::min(size.columns, most_dot_columns);
    bounded.rows = std::min(size.rows, most_dot_rows);
    // The pixels shrink with the cells, or fit_cells would work out a wider cell and get the
    // aspect wrong.
    bounded.width_pixels = static_cast<int>(bounded.columns * cell.width);
    bounded.height_pixels = static_cast<int>(bounded.rows * cell.height);
    frame_place place = fit_cells(bounded);
    // Moves the place from the trimmed window to the whole one: 1000 columns are cut to 720, so it
    // shifts by 140.
    place.column += (size.columns - bounded.columns) / 2;
    place.row += (size.rows - bounded.rows) / 2;
    return place;
}

frame_place fit_pixels(const terminal_size& size) {
    constexpr int band = 6;
    const cell_shape cell = cell_of(size);
    const int usable_rows = std::max(size.rows - 1, 1);
    const extent box = fit_aspect(size.columns * cell.width, usable_rows * cell.height);
    frame_place place;
    const int height = std::min(static_cast<int>(box.height), largest_sixel_height);
    // Whole bands only, rounded down, but at least one: 1000 becomes 996, and the width then 1328.
    place.height_pixels = std::max(band, height / band * band);
    place.width_pixels = std::max(1, place.height_pixels * monitor_aspect_width / monitor_aspect_height);
    // Rounded up, so that a cell the image covers only in part is counted.
    place.columns = clamp_count(std::ceil(place.width_pixels / cell.width), size.columns);
    place.rows = clamp_count(std::ceil(place.height_pixels / cell.height), usable_rows);
    const double left = (size.columns * cell.width - place.width_pixels) / 2;
    const double top = (usable_rows * cell.height - place.height_pixels) / 2;
    // The margin is negative when the one-band minimum is larger than the window; the image then
    // starts at the first cell.
    place.column = static_cast<int>(std::max(left, 0.0) / cell.width) + 1;
    place.row = static_cast<int>(std::max(top, 0.0) / cell.height) + 1;
    return place;
}

}  // namespace platform
