#include "platform/monitors/snapshot_encode.h"

#include <png.h>

#include <string>

namespace platform {

namespace {

constexpr std::uint8_t grey_lit = 255;
constexpr std::uint8_t grey_dark = 0;

// The padding bits past the last pixel of a row, which PBM wants zero.
std::uint8_t last_byte_mask(int width) {
    const int used = width % 8;
    return used == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF << (8 - used));
}

std::vector<std::uint8_t> grey_pixels(const picture& shown) {
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(shown.width) * shown.height);
    std::size_t at = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) grey[at++] = shown.lit(x, y) ? grey_lit : grey_dark;
    }
    return grey;
}

}  // namespace

std::vector<std::uint8_t> encode_pbm(const picture& shown) {
    const std::string header = "P4\n" + std::to_string(shown.width) + " " + std::to_string(shown.height) + "\n";
    std::vector<std::uint8_t> file(header.begin(), header.end());
    const int stride = shown.stride();
    for (int y = 0; y < shown.height; ++y) {
        for (int i = 0; i < stride; ++i) {
            std::uint8_t dark = static_cast<std::uint8_t>(~shown.bits[static_cast<std::size_t>(y) * stride + i]);
            if (i == stride - 1) dark &= last_byte_mask(shown.width);
            file.push_back(dark);
        }
    }
    return file;
}

std::vector<std::uint8_t> encode_grey_png(const picture& shown) {
    const std::vector<std::uint8_t> grey = grey_pixels(shown);
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(shown.width);
    image.height = static_cast<png_uint_32>(shown.height);
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, grey.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, grey.data(), 0, nullptr)) return {};
    file.resize(size);
    return file;
}

}  // namespace platform
