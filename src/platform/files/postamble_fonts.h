// The fonts a DVI file's postamble defines, as the TeX drive reads them to learn what a
// document will ask of it: whether a font is a virtual one, and how many fonts there are.
// A file without a whole postamble gives none; the previewer's own reading says what is
// wrong with it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/stream.h"

namespace platform {

struct defined_font {
    std::string name;  // without the area, which the previewer ignores too
    std::uint32_t scaled_size = 0;
    std::uint32_t design_size = 0;
    auto operator<=>(const defined_font&) const = default;
};

// The definitions from the trailer's pointer to post_post, in the file's order; the stream
// is left at its start.
std::optional<std::vector<defined_font>> postamble_fonts(stream& dvi);

// How many fonts of different name or size there are: each is one PK file the previewer
// opens, and two of the same name and size are one.
int different_fonts(const std::vector<defined_font>& fonts);

}  // namespace platform
