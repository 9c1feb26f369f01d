// Glyph rasters decoded from the PK file on a character's first use, in either PK
// encoding: a plain bitmap (dyn_f 14) or runs written as packed numbers of nybbles.
#pragma once

#include <array>
#include <cstdint>

#include "pk/font_table.h"
#include "pk/open_font_files.h"

inline constexpr int plain_bitmap_dyn_f = 14;
inline constexpr std::array<std::uint8_t, 9> bit_masks = {0, 1, 3, 7, 15, 31, 63, 127, 255};

// Largest glyph decoded: its bitmap is sized in 16 bits.
inline constexpr std::size_t max_glyph_bytes = 65535;

struct pk_decoding_state {
    std::int16_t pk_byte = 0;       // byte nybbles are taken from; the directory's last command
    std::int16_t pk_bits_left = 0;  // bits of pk_byte not yet taken: 0, 4 or 8
    std::int16_t dyn_f = 0;         // of the glyph being decoded
    std::int32_t repeat_count = 0;  // extra copies of the row being built
    std::int16_t char_code = -1;    // the glyph being decoded, for messages
};
extern pk_decoding_state pk_decoding;

// Decodes the glyph of an entry of cur_font (reducing it when revamp_on is set); 0 when
// the font's PK file has no raster for it, else 1. The font's file is made active either
// way; a glyph decoded before, through another definition of the file, is kept as it is.
int load_glyph(char_entry& glyph);

// Ends the program: the active file's raster for the glyph being decoded is damaged.
[[noreturn]] void raster_damaged(const char* what);

// The next raster byte of pk_stream; the end of the file inside a raster is damage.
inline int next_raster_byte() {
    const int byte = pk_files.pk_stream->get();
    if (byte < 0) raster_damaged("ends before its last row");
    return byte;
}

// The next 4 bits of the raster, the high nybble of each byte first.
inline int next_nybble() {
    pk_decoding_state& d = pk_decoding;
    if (d.pk_bits_left == 0) {
        d.pk_byte = static_cast<std::int16_t>(next_raster_byte());
        d.pk_bits_left = 8;
    }
    d.pk_bits_left = static_cast<std::int16_t>(d.pk_bits_left - 4);
    return (d.pk_byte >> d.pk_bits_left) & 15;
}

// The next packed number with pk_decoding.dyn_f; may set repeat_count on the way.
std::int32_t packed_number();

// Decode the raster at pk_stream's position into the entry's `raster`, which holds
// bitmap_bytes(width, height) zero bytes: a plain bitmap, and runs with dyn_f 0 to 13.
void unpack_bitmap(char_entry& glyph);
void unpack_runs(char_entry& glyph);
