// The kitty graphics protocol (kitty, WezTerm, ghostty): the picture goes as a PNG of its
// own 720x348 pixels and the terminal scales it to the cells it is placed on, so a frame
// costs a few kilobytes however large the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/card/picture.h"
#include "platform/monitors/terminal/frame_fit.h"

namespace platform {

// The one image the monitor keeps on the screen.
inline constexpr int kitty_image_id = 1;

std::string base64(const std::vector<std::uint8_t>& bytes);

// Appends the removal of the previous frame, a cursor move to place, and the picture sent
// in chunks and shown over place's cells without moving the cursor.
void encode_kitty(const picture& shown, const frame_place& place, std::string& out);
// Appends the removal of the monitor's image and its data.
void append_kitty_removal(std::string& out);

}  // namespace platform
