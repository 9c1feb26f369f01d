// A picture sampled onto a grid of dots for the character-cell outputs (braille, octants).
// Where a dot covers at most 1.5 pixels each way, a dot is lit when any pixel under it is
// lit: it never splits a pixel. Shrunk further, that rule fills the inside of small letters,
// so there a dot is lit by its exact-box coverage g, sharpened against b, the (1,2,1) x
// (1,2,1) / 16 blur of g over its neighbours (edges repeated): lit when 3g - 2b reaches the
// threshold. A stroke thinner than a dot can fall short of it in every dot, split between
// two, so a dot is lit too where its coverage is a ridge: not less than its neighbours on
// either side, across or down, and more than one of them, and at least half of what a
// one-pixel stroke through its box would give it (a fainter ridge is the edge of a letter,
// and lighting it fills the letter again). The sums are whole numbers, and the buffers are
// kept from frame to frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/picture.h"

namespace platform {

class dot_grid {
public:
    // Samples shown onto width x height dots; threshold_tenths is the sharpened rule's
    // threshold in tenths.
    void sample(const picture& shown, int width, int height, int threshold_tenths);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row y of the grid, width() bytes of 0 or 1.
    const std::uint8_t* row(int y) const { return dots_.data() + static_cast<std::size_t>(y) * width_; }

private:
    // Where the boxes of the dots across begin, in units of 1 / width() of a pixel: in which
    // pixel, and how far into it.
    struct box_edges {
        int pixels = 0;
        int dots = 0;
        std::vector<int> pixel;
        std::vector<int> part;
        void fit(int pixel_count, int dot_count);
    };
    // The pixels under each dot down and how much of each the dot's box covers, in units of
    // 1 / height() of a pixel.
    struct axis_weights {
        struct dot_span {
            int first;
            int count;
            std::size_t weights_at;
        };
        int pixels = 0;
        int dots = 0;
        std::vector<dot_span> spans;
        std::vector<std::int32_t> weights;
        void fit(int pixel_count, int dot_count);
    };

    void sample_any_lit(const picture& shown);
    void sample_sharpened(const picture& shown, int threshold_tenths);
    const std::int32_t* covered_across(const picture& shown, int y);
    void cover_row(const picture& shown, int dot_row, std::int32_t* coverage);
    void blur_across();
    std::size_t framed(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    box_edges across_;
    axis_weights down_;
    std::vector<std::int32_t> lit_before_;    // lit pixels of one picture row before each byte
    std::vector<std::int32_t> row_coverage_;  // that row summed across each dot's box
    int row_coverage_y_ = -1;
    std::vector<std::int32_t> coverage_;  // g, times the picture's area, framed
    std::vector<std::int32_t> blurred_;   // g blurred across, (1,2,1), framed
    std::vector<std::uint8_t> dots_;
};

}  // namespace platform
