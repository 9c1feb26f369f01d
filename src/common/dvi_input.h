// The DVI file being read, and the values its postamble and preamble give.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/stream.h"

inline constexpr std::int32_t no_preceding_page = -1;  // the back pointer of the first page

struct dvi_input_state {
    std::unique_ptr<platform::stream> dvi_file;
    std::int32_t post_pointer = 0;              // file position of the postamble
    std::int32_t prev_bop = no_preceding_page;  // offset of the preceding page's bop
    std::int32_t num = 0;
    std::int32_t den = 0;
    std::int16_t mag = 0;  // low 16 bits of the magnification, only reported
    std::int32_t total_pages = 0;  // as the postamble counts them; 0 when it was not read
};
extern dvi_input_state dvi_input;

// The open DVI file.
inline platform::stream& dvi() { return *dvi_input.dvi_file; }

// Opens the DVI file named, or else the name with ".dvi" added, as dvi_file; it stays empty
// when neither opens. Gives the name last tried.
std::string open_dvi_file(const std::string& name);
