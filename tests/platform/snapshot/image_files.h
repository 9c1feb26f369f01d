// Reading back the snapshot files: binary PBM by hand, PNG through libpng, into pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/card/picture.h"
#include "platform/card/picture_points.h"

namespace test_images {

using namespace card_pictures;

std::vector<std::uint8_t> file_bytes(const std::string& path);
// None when the bytes are not what the snapshot writer promises (P4; a grey PNG
// whose every pixel is 0 or 255).
std::optional<platform::picture> read_pbm(const std::vector<std::uint8_t>& file);
std::optional<platform::picture> read_grey_png(const std::vector<std::uint8_t>& file);

// A picture of the given size with the points lit.
platform::picture picture_with(int width, int height, const std::set<point>& points);

// A fresh directory under the system's temporary directory, removed with its files.
class temporary_directory {
public:
    temporary_directory();
    ~temporary_directory();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace test_images
