// Glyph rasters decoded from the PK file on a character's first use, in either PK
// encoding: a plain bitmap (dyn_f 14) or runs written as packed numbers of nybbles.
#pragma once

#include <array>
#include <cstdint>

#include "pk/font_table.h"
#include "pk/open_font_files.h"
#include "platform/stream.h"

inline constexpr int plain_bitmap_dyn_f = 14;
inline constexpr std::array<std::uint8_t, 9> bit_masks = {0, 1, 3, 7, 15, 31, 63, 127, 255};

// Largest glyph decoded: its bitmap is sized in 16 bits.
inline constexpr std::size_t max_glyph_bytes = 65535;

// The decoding of one glyph's raster from the stream it is read from, which stands at the
// raster's first byte.
struct pk_decoder {
    platform::stream& pk_stream;
    std::int16_t dyn_f = 0;         // of the glyph being decoded
    std::int16_t char_code = -1;    // the glyph being decoded, for messages
    std::int16_t pk_byte = 0;       // byte nybbles are taken from
    std::int16_t pk_bits_left = 0;  // bits of pk_byte not yet taken: 0, 4 or 8
    std::int32_t repeat_count = 0;  // extra copies of the row being built
};

// Decodes the glyph of an entry of cur_font (reducing it when revamp_on is set) and gives
// the glyph to draw; none when the font's PK file has no raster for it. The font's file is
// made active either way; a glyph decoded before, through another definition of the
// file, is kept as it is.
const glyph_image* load_glyph(char_entry& glyph);

// Ends the program: the raster of the glyph being decoded is damaged.
[[noreturn]] void raster_damaged(const pk_decoder& d, const char* what);

// The next raster byte; the end of the file inside a raster is damage.
inline int next_raster_byte(pk_decoder& d) {
    const int byte = d.pk_stream.get();
    if (byte < 0) raster_damaged(d, "ends before its last row");
    return byte;
}

// The next 4 bits of the raster, the high nybble of each byte first.
inline int next_nybble(pk_decoder& d) {
    if (d.pk_bits_left == 0) {
        d.pk_byte = static_cast<std::int16_t>(next_raster_byte(d));
        d.pk_bits_left = 8;
    }
    d.pk_bits_left = static_cast<std::int16_t>(d.pk_bits_left - 4);
    return (d.pk_byte >> d.pk_bits_left) & 15;
}

// The next packed number with the decoder's dyn_f; may set repeat_count on the way.
std::int32_t packed_number(pk_decoder& d);

// Decode the glyph's raster into `raster`, which holds bitmap_bytes(width, height) zero
// bytes: a plain bitmap, and runs with dyn_f 0 to 13.
void unpack_bitmap(pk_decoder& d, const char_entry& glyph, std::uint8_t* raster);
void unpack_runs(pk_decoder& d, const char_entry& glyph, std::uint8_t* raster);
