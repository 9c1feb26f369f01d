// Sixel output: the picture as an image of real pixels, for terminals that report Sixel
// graphics (xterm as a VT340, mlterm, foot, WezTerm, tmux 3.4 built with it ...).
#pragma once

#include <string>

#include "platform/card/picture.h"
#include "platform/monitors/terminal/frame_fit.h"

namespace platform {

// Appends a cursor move to place and one Sixel image of place's pixel size, its height a
// multiple of six. Dark pixels are painted black, not left transparent, so that a frame
// covers the one before it.
void encode_sixel(const picture& shown, const frame_place& place, std::string& out);

}  // namespace platform
