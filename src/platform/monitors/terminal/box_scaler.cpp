#include "platform/monitors/terminal/box_scaler.h"

#include <algorithm>

namespace platform {

box_scaler::box_scaler(const picture& source, int width, int height)
    : source_(source),
      width_(width),
      height_(height),
      column_spans_(spans(source.width, width)),
      row_spans_(spans(source.height, height)),
      packed_(static_cast<std::size_t>(source.stride())),
      lit_before_(static_cast<std::size_t>(source.width) + 1),
      scaled_(static_cast<std::size_t>(width)) {}

std::vector<box_scaler::span> box_scaler::spans(int source_length, int length) {
    std::vector<span> result(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const auto begin = static_cast<int>(std::int64_t{i} * source_length / length);
        const auto end = static_cast<int>(std::int64_t{i + 1} * source_length / length);
        result[static_cast<std::size_t>(i)] = {begin, std::max(end, begin + 1)};
    }
    return result;
}

const std::uint8_t* box_scaler::row(int y) {
    const span rows = row_spans_[static_cast<std::size_t>(y)];
    if (rows.begin != cached_.begin || rows.end != cached_.end) scale_rows(rows);
    return scaled_.data();
}

void box_scaler::scale_rows(span rows) {
    cached_ = rows;
    const auto stride = static_cast<std::size_t>(source_.stride());
    std::fill(packed_.begin(), packed_.end(), std::uint8_t{0});
    for (int y = rows.begin; y < rows.end; ++y) {
        const std::uint8_t* bits = source_.bits.data() + static_cast<std::size_t>(y) * stride;
        for (std::size_t i = 0; i < stride; ++i) packed_[i] |= bits[i];
    }
    int count = 0;
    for (int x = 0; x < source_.width; ++x) {
        lit_before_[static_cast<std::size_t>(x)] = count;
        count += (packed_[static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
    }
    lit_before_[static_cast<std::size_t>(source_.width)] = count;
    for (int x = 0; x < width_; ++x) {
        const span columns = column_spans_[static_cast<std::size_t>(x)];
        scaled_[static_cast<std::size_t>(x)] =
            lit_before_[static_cast<std::size_t>(columns.end)] > lit_before_[static_cast<std::size_t>(columns.begin)];
    }
}

}  // namespace platform
