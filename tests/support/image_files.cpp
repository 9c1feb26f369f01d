/*
 * Reads image files into the picture type of the platform code, so that tests can compare what was
 * written with what was shown. The PBM and PNG readers are strict: a file that departs from the
 * expected form gives no picture rather than an approximate one. decode_png is the looser step
 * beneath the PNG reader and reports trouble in its error text.
 */
#include "support/image_files.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/pictures.h"

namespace test_support {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<platform::picture> read_pbm(const std::vector<std::uint8_t>& file) {
    std::istringstream header(std::string(file.begin(), file.end()));
    std::string magic;
    platform::picture shown;
    header >> magic >> shown.width >> shown.height;
    // Exactly one newline is taken after the height, because the pixel data starts at the next
    // byte and may itself look like white space.
    if (magic != "P4" || !header || header.get() != '\n') return std::nullopt;
    const auto start = static_cast<std::size_t>(header.tellg());
    // Missing rows and extra bytes after the last row are both refused.
    if (file.size() - start != static_cast<std::size_t>(shown.stride()) * shown.height) return std::nullopt;
    for (std::size_t i = start; i < file.size(); ++i)
        shown.bits.push_back(static_cast<std::uint8_t>(~file[i]));
    if (shown.width % 8 != 0) {  // the padding must be zero in the file, so set here
        // At width 12, four bits of a row's last byte are used and the mask is 0x0F. Those bits
        // must all be set after the inversion, and are then cleared so that equal pictures have
        // equal bytes.
        const auto padding = static_cast<std::uint8_t>(0xFF >> (shown.width % 8));
        for (int y = 0; y < shown.height; ++y) {
            auto& last = shown.bits[static_cast<std::size_t>(y + 1) * shown.stride() - 1];
            if ((last & padding) != padding) return std::nullopt;
            last &= static_cast<std::uint8_t>(~padding);
        }
    }
    return shown;
}

platform::picture read_pbm_file(const std::string& path) {
    // An unreadable file becomes an empty picture, which a comparison with a real one then
    // rejects.
    return read_pbm(file_bytes(path)).value_or(platform::picture{});
}

grey_image decode_png(const std::vector<std::uint8_t>& bytes) {
    grey_image result;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        result.error = image.message;
        return result;
    }
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
    image.format = PNG_FORMAT_GRAY;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr))
        result.error = image.message;
    png_image_free(&image);
    return result;
}

std::optional<platform::picture> read_grey_png(const std::vector<std::uint8_t>& file) {
    // The signature takes 8 bytes, the chunk's length and type 8, width and height 8 and the bit
    // depth 1, which makes 25. The type is checked here because decode_png would turn a colour
    // image into grey without complaint.
    constexpr std::size_t colour_type_at = 25;  // in IHDR, after the signature
    if (file.size() < 26 || file[colour_type_at] != PNG_COLOR_TYPE_GRAY) {
        return std::nullopt;
    }
    const grey_image grey = decode_png(file);
    if (!grey.error.empty()) return std::nullopt;
    platform::picture shown = blank_picture(grey.width, grey.height);
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const std::uint8_t value = grey.pixels[static_cast<std::size_t>(y) * shown.width + x];
            // Any shade between black and white means that the file is not a plain two-level
            // picture.
            if (value != 0 && value != 255) return std::nullopt;
            if (value == 255) light(shown, x, y);
        }
    }
    return shown;
}

}  // namespace test_support
