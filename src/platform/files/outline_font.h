// Outline fonts (Type 1, and whatever else FreeType reads) rendered into PK files in
// memory: each character of the TFM file drawn at the font's design size for the
// resolution, in black and white, with the TFM's widths and checksum, so that the PK file
// is the one Metafont would have made of the same font.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/font_map.h"
#include "platform/files/tfm_file.h"

namespace platform {

struct outline_font {
    std::string outline_path;             // the outline file on the host, for messages
    std::vector<std::uint8_t> outline;    // its bytes
    std::optional<glyph_names> encoding;  // none: the outline's own encoding
    double slant = 0, extend = 1;
    tfm_metrics metrics;
};

struct outline_pk {
    std::vector<std::uint8_t> bytes;   // the PK file; empty when it could not be made
    std::size_t glyphs = 0;            // the characters in it
    std::vector<std::string> missing;  // glyphs of the TFM's characters that the outline lacks, each once
    std::string problem;               // why there is no PK file
};

// Whether this build renders outline fonts at all (it has FreeType).
bool renders_outline_fonts();

// The PK file of the font at `dpi` dots per inch (the magnification is in the resolution).
// Characters whose glyphs the outline lacks are left out of it.
outline_pk render_outline_font(const outline_font& font, int dpi);

}  // namespace platform
