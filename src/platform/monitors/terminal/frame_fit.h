// Where a 720x348 picture goes on a terminal: shown at the 4:3 aspect of the monitor it was
// made for, as large as the window allows, centred on the cell grid.
#pragma once

namespace platform {

// The window as the terminal reports it; the pixel sizes are 0 when it does not say.
struct terminal_size {
    int columns = 80;
    int rows = 24;
    int width_pixels = 0;
    int height_pixels = 0;
    bool operator==(const terminal_size&) const = default;
};

// A rectangle of cells (1-based, as cursor positioning counts) and, for graphics drawn in
// pixels, the size of the image that fills it.
struct frame_place {
    int column = 1;
    int row = 1;
    int columns = 0;
    int rows = 0;
    int width_pixels = 0;
    int height_pixels = 0;
    bool operator==(const frame_place&) const = default;
};

inline constexpr int monitor_aspect_width = 4;
inline constexpr int monitor_aspect_height = 3;

// Cells the 4:3 frame covers, for output that the terminal scales to whole cells (braille,
// kitty). The pixel size is the cells' own.
frame_place fit_cells(const terminal_size& size);
// The cells of fit_cells for output drawn in characters of 2x4 dots (braille, octants), at
// most as many as give twice the monitor's lines and columns of dots, so that a terminal
// that reports an absurd size gets a frame of bounded size, centred.
frame_place fit_dot_cells(const terminal_size& size);
// An image of exact 4:3 pixels for Sixel: its height a multiple of six (one band) and at
// most 1080, kept off the last row so that drawing it never scrolls the screen.
frame_place fit_pixels(const terminal_size& size);

}  // namespace platform
