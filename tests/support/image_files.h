// Reading back the files a test made or the previewer wrote: whole files, and pictures
// (binary PBM by hand, PNG through libpng).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/card/picture.h"

namespace test_support {

// The whole of a file; empty if there is none.
std::vector<std::uint8_t> file_bytes(const std::string& path);
std::string read_file(const std::string& path);

// None when the bytes are not what the snapshot writer promises (P4; a grey PNG
// whose every pixel is 0 or 255).
std::optional<platform::picture> read_pbm(const std::vector<std::uint8_t>& file);
std::optional<platform::picture> read_grey_png(const std::vector<std::uint8_t>& file);
// The picture of a PBM file; an empty one when it is not one.
platform::picture read_pbm_file(const std::string& path);

// An 8-bit greyscale image decoded from PNG bytes.
struct grey_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::string error;  // empty when libpng read it
};
grey_image decode_png(const std::vector<std::uint8_t>& bytes);

}  // namespace test_support
