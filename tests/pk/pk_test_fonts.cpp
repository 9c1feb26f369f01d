/*
 * Builds fonts in memory and puts them through the program's own define_font. define_test_font
 * ties the parts together: it serves the PK bytes under the path from pk_path_of, feeds the
 * fnt_def bytes as the DVI file and returns the font that define_font made current. Settings that
 * affect the path have to be set before it is called.
 */
#include "pk/pk_test_fonts.h"

#include "common/dvi_input.h"
#include "common/settings.h"
#include "pk/font_definition.h"

namespace test_support {

// Both lengths are written in one byte, so area and name may have at most 255 characters each.
std::vector<std::uint8_t> fnt_def_rest(std::uint32_t c, std::int32_t s, std::int32_t d,
                                       const std::string& area, const std::string& name) {
    pk_writer w;  // the same big-endian writer serves for the DVI bytes
    w.u(4, c).u(4, static_cast<std::uint32_t>(s)).u(4, static_cast<std::uint32_t>(d));
    w.u(1, static_cast<std::uint32_t>(area.size())).u(1, static_cast<std::uint32_t>(name.size()));
    w.bytes.insert(w.bytes.end(), area.begin(), area.end());
    w.bytes.insert(w.bytes.end(), name.begin(), name.end());
    return w.bytes;
}

std::string pk_path_of(const std::string& name) {
    return settings.font_dir + (settings.revamp_on ? "240" : "120") + "\\" + name + ".pk";
}

font_entry& define_test_font(test_machine& m, std::int32_t k, const std::string& name,
                             const std::vector<std::uint8_t>& pk, std::uint32_t c) {
    m.input.files[pk_path_of(name)] = pk;
    dvi_input.dvi_file = platform::memory_stream(fnt_def_rest(c, ten_points, ten_points, "", name));
    define_font(k);
    return *fonts.cur_font;
}

std::vector<std::uint8_t> pk_font(const std::vector<pk_char>& chars, std::uint32_t cs) {
    pk_writer w;
    w.pre(cs);
    for (const auto& c : chars) w.packet(c);
    return w.post().bytes;
}

std::vector<std::string> glyph_rows(const std::uint8_t* bitmap, int width, int height) {
    std::vector<std::string> rows;
    // Rows start on whole bytes, leftmost pixel in the highest bit: at width 11 a row takes 2
    // bytes, and pixel 9 is bit 6 of the second.
    const int row_bytes = (width + 7) / 8;
    for (int i = 0; i < height; ++i) {
        std::string row;
        for (int j = 0; j < width; ++j) {
            row += (bitmap[i * row_bytes + j / 8] >> (7 - j % 8)) & 1 ? '*' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace test_support
