// Makes a PK file the previewer needs with the TeX installation's tools: an existing PK
// file of that resolution found by kpsewhich, or a new one from mktexpk (Metafont in the
// ljfour mode at 600 dpi, magnified to the resolution).
#pragma once

#include <string>

#include "dvipeek-fonts/needed_fonts.h"

namespace dvipeek_fonts {

struct font_making {
    bool made = false;
    std::string source;   // where the font came from, when made
    std::string problem;  // why it could not be made
};

// Puts the font at the host path `target`, creating its directory.
font_making make_font(const needed_font& font, const std::string& target);

}  // namespace dvipeek_fonts
