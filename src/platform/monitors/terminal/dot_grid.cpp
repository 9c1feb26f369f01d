#include "platform/monitors/terminal/dot_grid.h"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/monitors/terminal/box_scaler.h"

namespace platform {

namespace {

// 2 * pixels > 3 * dots: a dot covers more than 1.5 pixels.
bool shrunk_past_one_and_a_half(int pixels, int dots) {
    return 2 * std::int64_t{pixels} > 3 * std::int64_t{dots};
}

// A stroke crosses here: the middle not less than either side and more than one. A band's
// fringe, as high as its neighbours along the band, is none.
bool ridge_of(std::int32_t before, std::int32_t middle, std::int32_t after) {
    return (middle >= before) & (middle >= after) & ((middle > before) | (middle > after));
}

// Lit pixels in each byte; a table, since not every processor counts bits in one step.
constexpr std::array<std::uint8_t, 256> bits_in = [] {
    std::array<std::uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = static_cast<std::uint8_t>(std::popcount(static_cast<unsigned>(byte)));
    return table;
}();

std::size_t at(int x, int y, int width) { return static_cast<std::size_t>(y) * width + x; }

}  // namespace

void dot_grid::box_edges::fit(int pixel_count, int dot_count) {
    if (pixel_count == pixels && dot_count == dots) return;
    pixels = pixel_count;
    dots = dot_count;
    pixel.resize(static_cast<std::size_t>(dots) + 1);
    part.resize(pixel.size());
    for (int k = 0; k <= dots; ++k) {
        const std::int64_t edge = std::int64_t{k} * pixels;
        pixel[static_cast<std::size_t>(k)] = static_cast<int>(edge / dots);
        part[static_cast<std::size_t>(k)] = static_cast<int>(edge % dots);
    }
}

void dot_grid::axis_weights::fit(int pixel_count, int dot_count) {
    if (pixel_count == pixels && dot_count == dots) return;
    pixels = pixel_count;
    dots = dot_count;
    spans.clear();
    weights.clear();
    // Dot i covers [i * pixels, (i + 1) * pixels) and pixel x [x * dots, (x + 1) * dots).
    for (int i = 0; i < dots; ++i) {
        const std::int64_t begin = std::int64_t{i} * pixels;
        const std::int64_t end = begin + pixels;
        const auto first = static_cast<int>(begin / dots);
        const auto last = static_cast<int>((end - 1) / dots);
        spans.push_back({first, last - first + 1, weights.size()});
        for (int x = first; x <= last; ++x) {
            const std::int64_t overlap =
                std::min(std::int64_t{x + 1} * dots, end) - std::max(std::int64_t{x} * dots, begin);
            weights.push_back(static_cast<std::int32_t>(overlap));
        }
    }
}

void dot_grid::sample(const picture& shown, int width, int height, int threshold_tenths) {
    width_ = width;
    height_ = height;
    dots_.resize(static_cast<std::size_t>(width) * height);
    if (shrunk_past_one_and_a_half(shown.width, width) || shrunk_past_one_and_a_half(shown.height, height)) {
        sample_sharpened(shown, threshold_tenths);
    } else {
        sample_any_lit(shown);
    }
}

void dot_grid::sample_any_lit(const picture& shown) {
    box_scaler scaled(shown, width_, height_);
    for (int y = 0; y < height_; ++y)
        std::copy_n(scaled.row(y), width_, dots_.begin() + static_cast<std::ptrdiff_t>(at(0, y, width_)));
}

// Picture row y summed over each dot's box across, as differences of the lit length up to
// each box's edge; the last row asked for is kept, since neighbouring dot rows share the
// picture row on their border.
const std::int32_t* dot_grid::covered_across(const picture& shown, int y) {
    if (y == row_coverage_y_) return row_coverage_.data();
    row_coverage_y_ = y;
    const auto stride = static_cast<std::size_t>(shown.stride());
    const std::uint8_t* bits = shown.bits.data() + static_cast<std::size_t>(y) * stride;
    lit_before_[0] = 0;
    for (std::size_t i = 0; i < stride; ++i) lit_before_[i + 1] = lit_before_[i] + bits_in[bits[i]];
    if (lit_before_[stride] == 0) {
        std::fill(row_coverage_.begin(), row_coverage_.end(), 0);
        return row_coverage_.data();
    }
    // Lit length up to edge k, in units of 1 / width_ of a pixel.
    auto lit_up_to = [&](std::size_t k) {
        const int pixel = across_.pixel[k];
        const int part = across_.part[k];
        const auto byte = static_cast<std::size_t>(pixel / 8);
        const int bit = pixel % 8;
        std::int32_t whole = lit_before_[byte];
        if (bit != 0) whole += bits_in[bits[byte] >> (8 - bit)];
        const std::int32_t partial = part != 0 ? part * ((bits[byte] >> (7 - bit)) & 1) : 0;
        return whole * width_ + partial;
    };
    std::int32_t before = lit_up_to(0);
    for (std::size_t i = 0; i < row_coverage_.size(); ++i) {
        const std::int32_t after = lit_up_to(i + 1);
        row_coverage_[i] = after - before;
        before = after;
    }
    return row_coverage_.data();
}

void dot_grid::cover_row(const picture& shown, int dot_row, std::int32_t* coverage) {
    std::fill_n(coverage, width_, 0);
    const auto& span = down_.spans[static_cast<std::size_t>(dot_row)];
    for (int k = 0; k < span.count; ++k) {
        const std::int32_t weight = down_.weights[span.weights_at + static_cast<std::size_t>(k)];
        const std::int32_t* across = covered_across(shown, span.first + k);
        for (int i = 0; i < width_; ++i) coverage[i] += weight * across[i];
    }
    coverage[-1] = coverage[0];
    coverage[width_] = coverage[width_ - 1];
}

// The grids of g and its blur across carry a border of one dot on every side, a copy of
// the edge beside it, so that the loops need no edge cases.
std::size_t dot_grid::framed(int x, int y) const {
    return static_cast<std::size_t>(y + 1) * (width_ + 2) + (x + 1);
}

void dot_grid::blur_across() {
    for (int y = -1; y <= height_; ++y) {
        const std::int32_t* g = coverage_.data() + framed(0, y);
        std::int32_t* b = blurred_.data() + framed(0, y);
        for (int x = 0; x < width_; ++x) b[x] = g[x - 1] + 2 * g[x] + g[x + 1];
    }
}

void dot_grid::sample_sharpened(const picture& shown, int threshold_tenths) {
    across_.fit(shown.width, width_);
    down_.fit(shown.height, height_);
    lit_before_.resize(static_cast<std::size_t>(shown.stride()) + 1);
    row_coverage_.resize(static_cast<std::size_t>(width_));
    row_coverage_y_ = -1;
    const std::size_t framed_size = static_cast<std::size_t>(width_ + 2) * (height_ + 2);
    coverage_.resize(framed_size);
    blurred_.resize(framed_size);
    for (int y = 0; y < height_; ++y) cover_row(shown, y, coverage_.data() + framed(0, y));
    std::copy_n(coverage_.data() + framed(-1, 0), width_ + 2, coverage_.data() + framed(-1, -1));
    std::copy_n(coverage_.data() + framed(-1, height_ - 1), width_ + 2,
                coverage_.data() + framed(-1, height_));
    blur_across();
    // With G = g * area and B = 16 b * area, 3g - 2b >= t/10 is 240 G - 10 B >= 8 t area;
    // G is at most the card's 720 x 348, so both sides fit in 32 bits.
    const std::int32_t bar = 8 * threshold_tenths * shown.width * shown.height;
    // A ridge counts where g is at least half of what a one-pixel stroke gives a dot: a
    // stroke down covers 1 / sx of it (sx pixels across a dot), a stroke across 1 / sy.
    // g >= 1 / (2 sx) is 2 G >= width_ * shown.height, and likewise down.
    const std::int32_t ridge_across_bar = width_ * shown.height;
    const std::int32_t ridge_down_bar = height_ * shown.width;
    const std::ptrdiff_t row_step = width_ + 2;
    for (int y = 0; y < height_; ++y) {
        const std::int32_t* b = blurred_.data() + framed(0, y);
        const std::int32_t* g = coverage_.data() + framed(0, y);
        std::uint8_t* dots = dots_.data() + at(0, y, width_);
        for (int x = 0; x < width_; ++x) {
            const std::int32_t blurred = b[x - row_step] + 2 * b[x] + b[x + row_step];
            // Bitwise on purpose: both tests are cheap, and a branch per dot is not.
            const int ridge =
                (static_cast<int>(ridge_of(g[x - 1], g[x], g[x + 1])) & (2 * g[x] >= ridge_across_bar)) |
                (static_cast<int>(ridge_of(g[x - row_step], g[x], g[x + row_step])) &
                 (2 * g[x] >= ridge_down_bar));
            dots[x] = (240 * g[x] - 10 * blurred >= bar) | ridge;
        }
    }
}

}  // namespace platform
