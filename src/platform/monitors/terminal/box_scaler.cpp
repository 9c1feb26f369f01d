/*
 * Scales a 1-bit picture a row at a time, on demand. The constructor works out which source
 * columns and rows each scaled pixel covers; row() then has the source rows of one span ORed
 * together, spread to a byte a pixel and combined across. The last result is kept with its span,
 * so neighbouring rows that cover the same source rows cost nothing more. The source is held by
 * reference: it must outlive the scaler, and a change to its bits would not show in a row already
 * kept.
 */
#include "platform/monitors/terminal/box_scaler.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

// Each byte's eight pixels, leftmost first, as the bytes of a word in memory order.
constexpr std::array<std::array<std::uint8_t, 8>, 256> unpacked_bytes = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            table[byte][bit] = static_cast<std::uint8_t>((byte >> (7 - bit)) & 1);
    return table;
}();

void unpack(const std::vector<std::uint8_t>& packed, std::vector<std::uint8_t>& pixels) {
    const std::size_t whole = pixels.size() / 8;
    for (std::size_t i = 0; i < whole; ++i)
        std::memcpy(pixels.data() + 8 * i, unpacked_bytes[packed[i]].data(), 8);
    // A width that is no multiple of 8 ends within a byte; copying all eight pixels of it would
    // run past the vector.
    for (std::size_t x = 8 * whole; x < pixels.size(); ++x) pixels[x] = unpacked_bytes[packed[x / 8]][x % 8];
}

}  // namespace

box_scaler::box_scaler(const picture& source, int width, int height)
    : source_(source),
      width_(width),
      height_(height),
      column_spans_(spans(source.width, width)),
      row_spans_(spans(source.height, height)),
      packed_(static_cast<std::size_t>(source.stride())),
      pixels_(static_cast<std::size_t>(source.width)),
      scaled_(static_cast<std::size_t>(width)),
      growing_across_(width >= source.width) {}

std::vector<box_scaler::span> box_scaler::spans(int source_length, int length) {
    std::vector<span> result(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const auto begin = static_cast<int>(std::int64_t{i} * source_length / length);
        const auto end = static_cast<int>(std::int64_t{i + 1} * source_length / length);
        // Rounding down lets neighbours meet without gaps: 5 pixels onto 2 give [0, 2) and [2, 5).
        // When growing, a span may come out empty, as [0, 0) for the first of 2 onto 4, so it is
        // widened to one pixel.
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
    unpack(packed_, pixels_);
    if (growing_across_) {
        for (std::size_t x = 0; x < scaled_.size(); ++x)
            scaled_[x] = pixels_[static_cast<std::size_t>(column_spans_[x].begin)];
        return;
    }
    for (std::size_t x = 0; x < scaled_.size(); ++x) {
        const span columns = column_spans_[x];
        std::uint8_t lit = pixels_[static_cast<std::size_t>(columns.begin)];
        for (int c = columns.begin + 1; c < columns.end; ++c) lit |= pixels_[static_cast<std::size_t>(c)];
        scaled_[x] = lit;
    }
}

}  // namespace platform
