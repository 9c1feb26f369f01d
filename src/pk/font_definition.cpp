/*
 * Turns the rest of a fnt_def into a usable font: its fields are read in file order, the
 * resolution follows from s and d, and the path from that resolution and the name. define_font
 * adds the record first, which makes it cur_font, and sets pk_path before the PK file is opened
 * and its directory read.
 */
#include "pk/font_definition.h"

#include <array>
#include <cstring>

#include "common/byte_input.h"
#include "common/dvi_input.h"
#include "common/position.h"
#include "common/program.h"
#include "common/settings.h"
#include "pk/font_table.h"
#include "pk/number_conversion.h"
#include "pk/open_font_files.h"
#include "pk/pk_directory.h"

namespace {

struct magstep {
    std::int16_t m;
    float factor;
};
// Magsteps 0.5, 1.5, 2.5, 3.5, 4, 5 and 6: powers of 1.2.
constexpr std::array<magstep, 7> magsteps = {{
    {1095, 1.095445f},
    {1315, 1.314534f},
    {1577, 1.577441f},
    {1893, 1.892929f},
    {2074, 2.0736f},
    {2488, 2.48832f},
    {2986, 2.985984f},
}};

// Takes all length bytes from the stream even when a zero byte cuts the text short, so that the
// next read starts at the following field.
std::string read_text(platform::stream& s, int length) {
    std::string text(static_cast<std::size_t>(length), '\0');
    read_bytes(s, reinterpret_cast<std::uint8_t*>(text.data()), length);
    // The name is a zero-terminated text: a zero byte ends it.
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

void read_font_parameters(font_entry& font, platform::stream& dvi) {
    font.c = static_cast<std::uint32_t>(read_unsigned(dvi, 4));
    font.s = read_unsigned(dvi, 4);
    font.d = read_unsigned(dvi, 4);
    font.a = static_cast<std::uint16_t>(read_length(dvi));
    font.l = static_cast<std::uint16_t>(read_length(dvi));
    read_text(dvi, font.a);  // the area: fonts come from the font directory alone
    font.font_name = read_text(dvi, font.l);
}

std::int16_t pk_resolution(std::int32_t s, std::int32_t d) {
    const double ratio =
        static_cast<double>(static_cast<float>(s)) / static_cast<double>(static_cast<float>(d));
    // Rounded to thousandths so that it can match a magstep exactly: a ratio of 1.0954 gives 1095,
    // whose factor 1.095445 times 120 is 131.45, hence 131.
    const std::int16_t m = truncate_to_int16(ratio * 1000.0 + 0.5);
    return truncate_to_int16(static_cast<double>(magstep_factor(m)) * pixels_per_inch_across + 0.5);
}

std::string pk_path_for(const std::string& font_dir, std::int16_t pk_dpi, bool revamp_on,
                        const std::string& font_name) {
    // Doubled as an int, which cannot overflow: 120 becomes 240. No separator is put after
    // font_dir, so it must end with its own.
    const int resolution_number = revamp_on ? pk_dpi * 2 : pk_dpi;
    return format_text("%s%d\\%s.pk", font_dir.c_str(), resolution_number, font_name.c_str());
}

float magstep_factor(std::int16_t m) {
    for (const magstep& step : magsteps) {
        if (step.m == m) return step.factor;
    }
    return static_cast<float>(m / 1000.0);
}

void define_font(std::int32_t k) {
    font_entry& font = add_font_entry();
    font.k = k;
    read_font_parameters(font, *dvi_input.dvi_file);
    font.pk_dpi = pk_resolution(font.s, font.d);
    font.pk_path = pk_path_for(settings.font_dir, font.pk_dpi, settings.revamp_on, font.font_name);
    open_pk_file();
    read_pk_directory();
}
