/*
 * Reads snapshot files back into pictures, so that tests can compare what was written with what
 * was meant. Both readers take the whole file as bytes and return nothing as soon as a rule of the
 * format is broken, which makes them checks as well as decoders. The picture's bits run from the
 * high bit down, with a set bit for a lit pixel.
 */
#include "platform/snapshot/image_files.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>


namespace test_images {

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<platform::picture> read_pbm(const std::vector<std::uint8_t>& file) {
    std::istringstream header(std::string(file.begin(), file.end()));
    std::string magic;
    platform::picture shown;
    header >> magic >> shown.width >> shown.height;
    // Exactly one newline may follow the height; the pixel data starts right after it, and may
    // itself begin with a byte that looks like white space.
    if (magic != "P4" || !header || header.get() != '\n') return std::nullopt;
    const auto start = static_cast<std::size_t>(header.tellg());
    if (file.size() - start != static_cast<std::size_t>(shown.stride()) * shown.height) return std::nullopt;
    // A set bit is black in PBM but lit in a picture, so the bytes are inverted.
    for (std::size_t i = start; i < file.size(); ++i) shown.bits.push_back(static_cast<std::uint8_t>(~file[i]));
    if (shown.width % 8 != 0) {  // the padding must be zero in the file, so set here
        // At width 10 the last byte of a row holds two pixels, and the mask is FF >> 2 = 3F. These
        // bits are cleared once checked, so that the result equals a picture built with zero
        // padding.
        const auto padding = static_cast<std::uint8_t>(0xFF >> (shown.width % 8));
        for (int y = 0; y < shown.height; ++y) {
            auto& last = shown.bits[static_cast<std::size_t>(y + 1) * shown.stride() - 1];
            if ((last & padding) != padding) return std::nullopt;
            last &= static_cast<std::uint8_t>(~padding);
        }
    }
    return shown;
}

std::optional<platform::picture> read_grey_png(const std::vector<std::uint8_t>& file) {
    // Signature 8, chunk length and type 8, width and height 8, bit depth 1: together 25. It is
    // checked by hand because libpng would quietly convert a colour image to the grey asked for
    // below.
    constexpr std::size_t colour_type_at = 25;  // in IHDR, after the signature
    if (file.size() < 26 || file[colour_type_at] != PNG_COLOR_TYPE_GRAY) {
        return std::nullopt;
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return std::nullopt;
    platform::picture shown;
    shown.width = static_cast<int>(image.width);
    shown.height = static_cast<int>(image.height);
    shown.bits.resize(static_cast<std::size_t>(shown.stride()) * shown.height);
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const std::uint8_t value = grey[static_cast<std::size_t>(y) * shown.width + x];
            if (value != 0 && value != 255) return std::nullopt;
            if (value == 255) shown.bits[static_cast<std::size_t>(y) * shown.stride() + x / 8] |= 0x80 >> (x % 8);
        }
    }
    return shown;
}

// The points must lie inside the given size, as they are turned into indexes unchecked.
platform::picture picture_with(int width, int height, const std::set<point>& points) {
    platform::picture shown;
    shown.width = width;
    shown.height = height;
    shown.bits.resize(static_cast<std::size_t>(shown.stride()) * height);
    for (const auto& [x, y] : points) {
        shown.bits[static_cast<std::size_t>(y) * shown.stride() + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    return shown;
}

temporary_directory::temporary_directory() {
    std::string name = (std::filesystem::temp_directory_path() / "dvipeek-test-XXXXXX").string();
    // The X's are replaced in place. On failure the path stays empty, and the destructor then
    // removes nothing.
    if (mkdtemp(name.data()) != nullptr) path_ = name;
}

temporary_directory::~temporary_directory() {
    // With an error code the removal reports failure without throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_images
