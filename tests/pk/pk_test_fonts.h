// Fonts for the PK tests: a fnt_def fed to define_font, and its PK file served by the
// test machine under the name define_font forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pk/font_table.h"
#include "support/messages.h"
#include "support/pk_writer.h"
#include "support/test_machine.h"

namespace test_support {

inline constexpr std::int32_t ten_points = 655360;

// The bytes of a fnt_def after its font number: c, s, d, a, l, area and name.
std::vector<std::uint8_t> fnt_def_rest(std::uint32_t c, std::int32_t s, std::int32_t d,
                                       const std::string& area, const std::string& name);

// The name define_font gives the PK file of a 10-point font at magnification 1.
std::string pk_path_of(const std::string& name);

// Serves `pk` as the file of font `name` and defines font k from a fnt_def.
font_entry& define_test_font(test_machine& m, std::int32_t k, const std::string& name,
                             const std::vector<std::uint8_t>& pk, std::uint32_t c = 0);

// A PK file: the preamble, the packets and pk_post.
std::vector<std::uint8_t> pk_font(const std::vector<pk_char>& chars, std::uint32_t cs = 0);

// The glyph bitmap as rows of '*' and '.'.
std::vector<std::string> glyph_rows(const std::uint8_t* bitmap, int width, int height);

}  // namespace test_support
