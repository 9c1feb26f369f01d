// Reads PK font files for tests, all 256 codes and both raster encodings, apart from the
// previewer's own decoder: PK files written by the TeX drive are checked against it, and
// Metafont's against those.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct read_pk_glyph {
    std::int32_t tfm = 0;
    std::int32_t dx = 0;  // escapement in pixels times 2^16
    int w = 0, h = 0, hoff = 0, voff = 0;
    std::vector<std::string> rows;  // '*' black, '.' white
    bool black(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && rows[y][x] == '*'; }
};

struct read_pk_font {
    std::int32_t design_size = 0;
    std::uint32_t checksum = 0;
    std::int32_t hppp = 0, vppp = 0;
    std::map<unsigned, read_pk_glyph> glyphs;
    std::string problem;  // empty when the file was read to its postamble
};

read_pk_font read_pk(const std::vector<std::uint8_t>& bytes);

}  // namespace test_support
