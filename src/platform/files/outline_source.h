// The TeX drive's outline fonts: a font with no Metafont source that the installation's
// font map names (pdftex.map, or psfonts.map where there is none) is drawn from its outline
// file, with its encoding file and TFM file, all found through kpathsea.
#pragma once

#include <optional>
#include <string>

#include "platform/files/font_map.h"
#include "platform/files/kpathsea_search.h"
#include "platform/files/outline_font.h"

namespace platform {

class outline_fonts {
public:
    explicit outline_fonts(kpathsea_search& search) : search_(search) {}

    // The font map's line for a font drawn from an outline; none for a font with a Metafont
    // source or one the map does not name.
    std::optional<font_map_line> line_for(const std::string& font_name);
    // Its PK file at the resolution; a problem when a file the line needs is missing or
    // damaged.
    outline_pk render(const font_map_line& line, int dpi);

private:
    const std::string& map();

    kpathsea_search& search_;
    std::optional<std::string> map_;  // read on first use; empty when the installation has none
};

// A regular host file's bytes; none, and why in problem when one is given, when it cannot
// be read or is no regular file.
std::optional<std::vector<std::uint8_t>> regular_file_bytes(const std::string& path,
                                                            std::string* problem = nullptr);

}  // namespace platform
