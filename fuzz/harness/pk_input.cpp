#include "fuzz/harness/pk_input.h"

#include <string>
#include <vector>

#include "common/dvi_input.h"
#include "common/position.h"
#include "common/program.h"
#include "common/settings.h"
#include "dvi/postamble.h"
#include "fuzz/harness/fuzz_machine.h"
#include "hercules/hercules.h"
#include "pk/font_definition.h"
#include "pk/font_table.h"
#include "render/marks.h"
#include "render/units.h"

namespace fuzz {

namespace {

constexpr std::int32_t tex_num = 25400000;
constexpr std::int32_t tex_den = 473628672;
constexpr std::int32_t ten_points = 10 << 20;
constexpr const char* font_name = "fuzzfont";

// The rest of a fnt_def after its font number: no checksum (so that any file's is
// accepted), 10 points at magnification 1, no area, the name.
std::vector<std::uint8_t> font_def_rest() {
    std::vector<std::uint8_t> bytes;
    const auto put4 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    put4(0);
    put4(ten_points);
    put4(ten_points);
    bytes.push_back(0);
    bytes.push_back(static_cast<std::uint8_t>(std::string(font_name).size()));
    for (const char c : std::string(font_name)) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

// Every glyph the directory found, set where all of it lands on the screen when it is
// small enough, and put again at the origin.
void draw_every_glyph() {
    for (int code = 0; code < char_count; ++code) {
        if (fonts.cur_font->glyphs->chars[code].raster_ref == no_raster) continue;
        pos.h = pos.v = 0;
        move_right(static_cast<std::int32_t>(pos.h_per_pixel) * 360);
        move_down(static_cast<std::int32_t>(pos.v_per_pixel) * 100);
        set_char(static_cast<std::int16_t>(code), true);
        pos.h = pos.v = 0;
        pos.hh = pos.vv = 0;
        set_char(static_cast<std::int16_t>(code), false);
    }
}

}  // namespace

run_outcome run_pk_input(const std::uint8_t* data, std::size_t size, bool revamp_on) {
    const std::vector<std::uint8_t> pk(data, data + size);
    fuzz_machine m;
    m.serve_files([&](const std::string&) { return &pk; });
    program.prog_name = prog_name;
    settings.revamp_on = revamp_on;
    settings.font_dir = "";

    return m.run([&] {
        set_units(tex_num, tex_den, 1000);
        herc_graphics();
        program.graphics_on = true;
        dvi_input.dvi_file = platform::memory_stream(font_def_rest());
        define_font(0);
        draw_every_glyph();
        fatal_exit();
    });
}

}  // namespace fuzz
