// A fnt_def of the DVI file made into a font_entry: its PK file's resolution and name
// worked out from the sizes, the file opened and its character directory read.
#pragma once

#include <cstdint>
#include <string>

#include "pk/font_table.h"
#include "platform/stream.h"

// Reads the rest of a fnt_def for font number k from dvi_file (c, s, d, a, l, area and
// name) and defines the font; it becomes cur_font, and its PK file the active one.
void define_font(std::int32_t k);

// Reads c, s, d, a, l, the area (dropped) and the name of a fnt_def into the font.
void read_font_parameters(font_entry& font, platform::stream& dvi);

// The resolution of a font of scaled size s and design size d: 120 pixels per inch times
// its magnification, before any doubling.
std::int16_t pk_resolution(std::int32_t s, std::int32_t d);

// The PK file's name: font_dir, the resolution number (pk_dpi, doubled when the glyphs are
// reduced), a backslash, the name and ".pk".
std::string pk_path_for(const std::string& font_dir, std::int16_t pk_dpi, bool revamp_on,
                        const std::string& font_name);

// The factor of a magnification m in thousandths, in single precision; TeX's half and
// higher magsteps, which thousandths do not hold exactly, are given their true values.
float magstep_factor(std::int16_t m);
