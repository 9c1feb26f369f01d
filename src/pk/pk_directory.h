// The PK preamble and character directory: read once per font, at its definition, to
// find each character's metrics and where its raster lies.
#pragma once

#include <cstdint>

#include "platform/stream.h"

inline constexpr int pk_pre = 247;
inline constexpr int pk_id = 89;
inline constexpr int pk_xxx1 = 240;  // to pk_xxx4 = 243
inline constexpr int pk_yyy = 244;
inline constexpr int pk_post = 245;
inline constexpr int pk_no_op = 246;

// Checks the preamble of the active pk_stream (at its first byte) against cur_font and
// fills the entries of the file's chars from the character packets, up to pk_post. A
// file read before for another definition is not read again: its preamble's values are
// checked, and cur_font shares its glyphs.
void read_pk_directory();

// Reads commands until a flag byte (below 240) or pk_post and gives it; -1 at the end of
// the file.
int skip_pk_specials(platform::stream& s);
