// A fnt_def of the DVI file made into a font_entry: its PK file's resolution and name
// worked out from the sizes, the file opened and its character directory read.
#pragma once

#include <cstdint>

// Reads the rest of a fnt_def for font number k from dvi_file (c, s, d, a, l, area and
// name) and defines the font; it becomes cur_font, and its PK file the active one.
void define_font(std::int32_t k);

// The factor of a magnification m in thousandths, in single precision; TeX's half and
// higher magsteps, which thousandths do not hold exactly, are given their true values.
float magstep_factor(std::int16_t m);
