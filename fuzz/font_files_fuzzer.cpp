// libFuzzer target: the TeX drive's readers of a TeX installation's font files on any
// bytes, as a TFM file, an encoding file and a font map: each gives its reading or its
// reason and reads nothing outside the input.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files/font_map.h"
#include "platform/files/tfm_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)platform::read_tfm(std::vector<std::uint8_t>(data, data + size));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)platform::read_encoding(text);
    // The map's first word is a name it has a line for.
    (void)platform::font_map_line_for(text, text.substr(0, text.find_first_of(" \t\r\n")));
    return 0;
}
