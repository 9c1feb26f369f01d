// Real PK fonts made by Metafont, served to the DVI fuzz target under the names that a
// document asks for, so that its glyphs are decoded, reduced and drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The PK file for a DOS name "<dir><resolution>\<name>.pk": the font of that name at the
// nearest resolution, or, for a name there is no font of, one chosen by the name. None
// when the name is no PK file name or there are no fonts.
const std::vector<std::uint8_t>* fixture_font(const std::string& dos_name);

}  // namespace fuzz
