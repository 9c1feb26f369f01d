#include "platform/monitors/png_encode.h"

#include <png.h>

namespace platform {

namespace {

constexpr std::uint8_t grey_lit = 255;
constexpr std::uint8_t grey_dark = 0;

void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void flush_nothing(png_structp) {}

void grey_row(const picture& shown, int y, std::vector<std::uint8_t>& row) {
    for (int x = 0; x < shown.width; ++x) row[static_cast<std::size_t>(x)] = shown.lit(x, y) ? grey_lit : grey_dark;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const picture& shown, png_depth depth) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(shown.width));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, append_png_bytes, flush_nothing);
    png_set_compression_level(png, 1);  // a fast pass already shrinks a page tenfold
    const int bit_depth = depth == png_depth::one_bit ? 1 : 8;
    png_set_IHDR(png, info, static_cast<png_uint_32>(shown.width), static_cast<png_uint_32>(shown.height),
                 bit_depth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const auto stride = static_cast<std::size_t>(shown.stride());
    for (int y = 0; y < shown.height; ++y) {
        if (depth == png_depth::one_bit) {
            png_write_row(png, shown.bits.data() + static_cast<std::size_t>(y) * stride);
        } else {
            grey_row(shown, y, row);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace platform
