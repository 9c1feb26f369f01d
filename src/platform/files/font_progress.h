// The TeX drive's progress line while a document's fonts are made: which font, and how far
// through the document's fonts the previewer is. The total is the number of different
// fonts (name and sizes) the served document's postamble defines, counted when it is
// opened: the previewer opens one PK file for each, at one resolution a run (twice the
// screen's, or with -s the screen's). The count is of the different PK files asked of the
// drive since, found or made.
#pragma once

#include <set>
#include <string>

#include "platform/environment.h"
#include "platform/files/tex_drive.h"

namespace platform {

// The font as a progress line names it ("ec-lmr17 at 240 dpi"), its name cut so that the
// line stays one line.
std::string shown_font(const tex_font& font);

class font_progress {
public:
    // A document opened, with so many fonts (0: not known).
    void start(int document_fonts);
    // Each file the previewer opens: a PK file on the TeX drive counts.
    void opening(const std::string& dos_name, const environment_lookup& environment);
    // "dvipeek: making font 3 of 17 with the TeX installation: ec-lmr17 at 240 dpi", for
    // the font last opened.
    std::string making(const tex_font& font) const;

    static std::string expanding_virtual_fonts();

private:
    int total_ = 0;
    std::set<tex_font> asked_;
};

}  // namespace platform
