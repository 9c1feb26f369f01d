// Makes a PK file the previewer needs into a font directory of one's own, with the TeX
// drive's own code: the installation's PK file, made by mktexpk when it has none yet,
// written into place so that a link planted in the directory is never followed.
#pragma once

#include <string>

#include "dvipeek-fonts/needed_fonts.h"
#include "platform/files/tex_drive.h"

namespace dvipeek_fonts {

struct font_making {
    bool made = false;
    std::string problem;      // why it could not be made, in one line
    bool whole_font = false;  // for a reason of the font's, not of this resolution
};

// Puts the font at make_dir/<dpi>/<name>.pk, creating the directories.
font_making make_font(platform::tex_drive& tex, const needed_font& font, const std::string& make_dir);

}  // namespace dvipeek_fonts
