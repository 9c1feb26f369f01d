// Scales a picture to another size, one byte (0 or 1) a pixel. A scaled pixel is lit when
// any picture pixel under it is lit, so that a stroke one pixel thin survives shrinking;
// growing repeats pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/picture.h"

namespace platform {

class box_scaler {
public:
    box_scaler(const picture& source, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row y of the scaled picture, width() bytes; valid until the next call.
    const std::uint8_t* row(int y);

private:
    struct span {
        int begin;
        int end;
    };
    static std::vector<span> spans(int source_length, int length);
    void scale_rows(span rows);

    const picture& source_;
    int width_;
    int height_;
    std::vector<span> column_spans_;
    std::vector<span> row_spans_;
    std::vector<std::uint8_t> packed_;  // the source rows of a span, ORed together
    std::vector<std::uint8_t> pixels_;  // those rows as one byte a pixel
    std::vector<std::uint8_t> scaled_;
    span cached_{-1, -1};
    bool growing_across_;  // each scaled pixel then lies over one picture pixel
};

}  // namespace platform
