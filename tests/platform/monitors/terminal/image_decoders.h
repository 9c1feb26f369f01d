// Decoders of the terminal monitor's image output, written from the protocols' documents,
// so that a test can compare what a terminal would show with the picture.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct cursor_position {
    int row = 0;
    int column = 0;
};

// A Sixel image: colour registers per pixel, -1 where nothing was painted.
struct sixel_image {
    cursor_position at;
    int declared_width = 0;  // from the raster attributes
    int declared_height = 0;
    int width = 0;  // as far as sixels were painted
    int height = 0;
    std::map<int, std::uint32_t> palette;  // register -> 0xRRGGBB
    std::vector<int> pixels;               // declared_width x declared_height
    std::string error;                     // empty when the stream was well formed

    int at_pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * declared_width + x)]; }
};

// Decodes "ESC [ row ; column H" followed by one Sixel device control string.
sixel_image decode_sixel(const std::string& stream);

// One kitty graphics command: its keys and its payload.
struct kitty_command {
    std::map<std::string, std::string> keys;
    std::string payload;
};

struct kitty_stream {
    std::vector<kitty_command> commands;
    std::vector<cursor_position> cursor_moves;
    std::string error;
};

kitty_stream parse_kitty(const std::string& stream);
std::vector<std::uint8_t> decode_base64(const std::string& text, std::string& error);

}  // namespace test_support
