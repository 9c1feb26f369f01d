// The terminal's zoom: a part of the picture half its width and height, about a point the
// mouse chose, shown in the whole frame, so that small text can be read in characters.
#pragma once

#include "platform/card/picture.h"

namespace platform {

inline constexpr int zoom_factor = 2;

// The shown part's top left corner, in the picture's pixels.
struct zoom_view {
    int left = 0;
    int top = 0;
    bool operator==(const zoom_view&) const = default;
};

// The part centred on (x, y), moved inside the picture where it would stand out of it.
zoom_view zoom_about(const picture& shown, int x, int y);
// The part moved by (dx, dy) pixels of the picture, kept inside it.
zoom_view zoom_moved(const picture& shown, zoom_view view, int dx, int dy);
// A picture of the same size holding the part, each of its pixels repeated zoom_factor
// times across and down.
picture zoomed(const picture& shown, zoom_view view);

}  // namespace platform
