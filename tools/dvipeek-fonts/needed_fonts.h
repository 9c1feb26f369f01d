// The PK files a DVI file makes the previewer open: one per font of its postamble and
// resolution, named with the previewer's own arithmetic; for a document with virtual
// fonts, those of the document the TeX drive serves in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/tex_drive.h"

namespace dvipeek_fonts {

// Which of the previewer's two ways of taking fonts the files are for.
enum class font_use {
    doubled,  // the default: twice the screen's resolution, reduced
    screen,   // -s: the screen's resolution
};

struct needed_font {
    std::string font_name;
    font_use use = font_use::doubled;
    int resolution = 0;   // the resolution number in the file's name, dots per inch
    std::string pk_path;  // the DOS name the previewer opens
};

struct needed_fonts_read {
    std::string opened_name;         // the DVI file's name as the previewer opens it
    std::vector<needed_font> fonts;  // in the postamble's order, each PK file once
    std::string error;               // what is wrong with the DVI file; empty when all is well
    bool expanded = false;           // its virtual fonts were expanded by dvicopy
    std::string note;                // why they were not
};

// Reads the postamble of the DVI file (dvi_name, or dvi_name with ".dvi" when that cannot
// be opened, as the previewer looks it up) and names the PK files for each use, under
// font_dir. With the TeX drive (tex, none while it is off) the document is the one the
// drive serves.
needed_fonts_read read_needed_fonts(const std::string& dvi_name, const std::string& font_dir,
                                    const std::vector<font_use>& uses, platform::tex_drive* tex = nullptr);

// Adds the font unless its PK file is listed already.
void add_once(std::vector<needed_font>& fonts, needed_font font);

// A name with a directory separator or a drive, which the previewer does not open either.
bool font_name_leaves_directory(const std::string& font_name);

}  // namespace dvipeek_fonts
