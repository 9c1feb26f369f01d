#include "platform/monitors/terminal/dot_grid.h"

#include <algorithm>

#include "platform/monitors/terminal/box_scaler.h"

namespace platform {

namespace {

// 2 * pixels > 3 * dots: a dot covers more than 1.5 pixels.
bool shrunk_past_one_and_a_half(int pixels, int dots) { return 2 * std::int64_t{pixels} > 3 * std::int64_t{dots}; }

// A stroke crosses here: the middle not less than either side and more than one. A band's
// fringe, as high as its neighbours along the band, is none.
bool ridge_of(std::int32_t before, std::int32_t middle, std::int32_t after) {
    return middle >= before && middle >= after && (middle > before || middle > after);
}

std::size_t at(int x, int y, int width) { return static_cast<std::size_t>(y) * width + x; }

}  // namespace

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
    for (int y = 0; y < height_; ++y) std::copy_n(scaled.row(y), width_, dots_.begin() + static_cast<std::ptrdiff_t>(at(0, y, width_)));
}

// Picture row y summed over each dot's box across; the last row asked for is kept, since
// neighbouring dot rows share the picture row on their border.
const std::int32_t* dot_grid::covered_across(const picture& shown, int y) {
    if (y == row_coverage_y_) return row_coverage_.data();
    row_coverage_y_ = y;
    unpack_pixels(shown.bits.data() + static_cast<std::size_t>(y) * shown.stride(), pixels_.size(), pixels_.data());
    for (int i = 0; i < width_; ++i) {
        const auto& span = across_.spans[static_cast<std::size_t>(i)];
        const std::uint8_t* pixel = pixels_.data() + span.first;
        const std::int32_t* weight = across_.weights.data() + span.weights_at;
        std::int32_t sum = 0;
        for (int k = 0; k < span.count; ++k) sum += weight[k] * pixel[k];
        row_coverage_[static_cast<std::size_t>(i)] = sum;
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
}

void dot_grid::blur_across() {
    for (int y = 0; y < height_; ++y) {
        const std::int32_t* g = coverage_.data() + at(0, y, width_);
        std::int32_t* b = blurred_.data() + at(0, y, width_);
        for (int x = 0; x < width_; ++x) b[x] = g[std::max(x - 1, 0)] + 2 * g[x] + g[std::min(x + 1, width_ - 1)];
    }
}

void dot_grid::sample_sharpened(const picture& shown, int threshold_tenths) {
    across_.fit(shown.width, width_);
    down_.fit(shown.height, height_);
    pixels_.resize(static_cast<std::size_t>(shown.width));
    row_coverage_.resize(static_cast<std::size_t>(width_));
    row_coverage_y_ = -1;
    coverage_.resize(dots_.size());
    blurred_.resize(dots_.size());
    for (int y = 0; y < height_; ++y) cover_row(shown, y, coverage_.data() + at(0, y, width_));
    blur_across();
    // With G = g * area and B = 16 b * area: 3g - 2b >= t/10 is 240 G - 10 B >= 8 t area.
    const std::int64_t bar = 8 * std::int64_t{threshold_tenths} * shown.width * shown.height;
    for (int y = 0; y < height_; ++y) {
        const std::int32_t* above = blurred_.data() + at(0, std::max(y - 1, 0), width_);
        const std::int32_t* middle = blurred_.data() + at(0, y, width_);
        const std::int32_t* below = blurred_.data() + at(0, std::min(y + 1, height_ - 1), width_);
        const std::int32_t* g = coverage_.data() + at(0, y, width_);
        const std::int32_t* g_above = coverage_.data() + at(0, std::max(y - 1, 0), width_);
        const std::int32_t* g_below = coverage_.data() + at(0, std::min(y + 1, height_ - 1), width_);
        std::uint8_t* dots = dots_.data() + at(0, y, width_);
        for (int x = 0; x < width_; ++x) {
            const std::int64_t blurred = std::int64_t{above[x]} + 2 * std::int64_t{middle[x]} + below[x];
            const bool ridge = ridge_of(g[std::max(x - 1, 0)], g[x], g[std::min(x + 1, width_ - 1)]) ||
                               ridge_of(g_above[x], g[x], g_below[x]);
            dots[x] = 240 * std::int64_t{g[x]} - 10 * blurred >= bar || ridge;
        }
    }
}

}  // namespace platform
