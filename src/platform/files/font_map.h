// The lines of a TeX installation's font map (pdftex.map, psfonts.map), which tell for a
// TFM name the outline file that draws it, the encoding file that names its glyphs and the
// PostScript instructions that slant or extend it; and the encoding files themselves.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct font_map_line {
    std::string tfm_name;
    std::string font_file;      // the outline file, as the map names it; empty when none
    std::string encoding_file;  // the .enc file; empty for the font's own encoding
    double slant = 0;           // SlantFont: x grows by slant times y
    double extend = 1;          // ExtendFont: x is multiplied by it
};

// The first line of the map for the TFM name; none when the map has no line for it.
std::optional<font_map_line> font_map_line_for(std::string_view map, std::string_view tfm_name);

using glyph_names = std::array<std::string, 256>;

struct encoding_reading {
    glyph_names names;
    std::string problem;  // empty when the file names 256 glyphs
};

// The glyph names of codes 0 to 255 in an encoding file: a PostScript array of 256 names,
// "/Name [ /a /b ... ] def", with % comments.
encoding_reading read_encoding(std::string_view text);

}  // namespace platform
