// The fonts a DVI file defines: one font_entry per fnt_def, kept in font_list until the
// program ends, and for each PK file its table of 256 char_entry records, shared by every
// definition that names the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pk/number_conversion.h"
#include "platform/stream.h"

inline constexpr int char_count = 256;
inline constexpr std::int32_t no_raster = -1;  // raster_ref of a code the PK file lacks

// Glyph bitmap: `height` rows of (width + 7) / 8 bytes, leftmost pixel in the most
// significant bit, 1 for black, the bits after the last column 0.
constexpr std::size_t bitmap_row_bytes(std::uint16_t width) { return (width + 7u) / 8u; }
constexpr std::size_t bitmap_bytes(std::uint16_t width, std::uint16_t height) {
    return bitmap_row_bytes(width) * height;
}

// A glyph as it is drawn: its bitmap and the metrics that go with it.
struct glyph_image {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int16_t x_offset = 0;  // the leftmost column is drawn at hh - x_offset
    std::int16_t y_offset = 0;  // the top row is drawn y_offset rows above vv
    const std::uint8_t* bitmap = nullptr;
};

// What the PK directory says of a character, and the glyph made from it on first use.
struct char_entry {
    std::uint16_t width = 0;              // columns of the glyph's raster
    std::uint16_t height = 0;             // rows of the glyph's raster
    std::int16_t x_offset = 0;            // PK hoff: the leftmost column is drawn at hh - x_offset
    std::int16_t y_offset = 0;            // PK voff: the top row is drawn y_offset rows above vv
    std::uint8_t dyn_f = 0;               // 0 to 13 run-length packing, 14 a plain bitmap
    std::uint8_t turn_on = 0;             // 1 when the first run is black
    std::int32_t raster_ref = no_raster;  // where the raster starts in the PK file
    std::int32_t tfm = 0;                 // the width as a fix_word of the design size

    // Made by load_glyph, which sets `loaded`.
    std::uint8_t loaded = 0;
    std::uint8_t* raster = nullptr;        // decoded at the PK file's resolution
    std::uint8_t* small_raster = nullptr;  // reduced by revamp, only when revamp_on
    glyph_image image;                     // the one to draw: small_raster with the reduced metrics, or raster
};

// A PK file's character directory and its glyphs, decoded once whichever of the file's
// definitions draws them first.
struct pk_glyphs {
    std::uint32_t cs = 0;             // the preamble's checksum
    bool resolutions_differ = false;  // hppp and vppp
    std::array<char_entry, char_count> chars{};
};

struct font_entry {
    std::int32_t k = 0;                     // font number of the fnt_def
    std::uint32_t c = 0;                    // checksum of the fnt_def, 0 for none
    std::int32_t s = 0;                     // scaled size, DVI units
    std::int32_t d = 0;                     // design size, DVI units
    std::uint16_t a = 0;                    // length of the area part of the name (dropped)
    std::uint16_t l = 0;                    // length of the name part
    std::string font_name;                  // the name part
    std::int16_t pk_dpi = 0;                // resolution number from s and d, before any doubling
    std::string pk_path;                    // full name of the PK file
    platform::stream* pk_stream = nullptr;  // the open PK file, owned by the open-file table
    pk_glyphs* glyphs = nullptr;            // of the PK file, shared with every definition naming it
    double size_factor = 0.0;               // s / 2^20: DVI units of a fix_word of the design size
    // The glyph of each code this definition has drawn, none for the others: the first use
    // of each, through any definition, makes the font's file the active one, as the
    // open-file table counts. With each its tfm_width, worked out at that first use: both
    // are asked for at every character drawn.
    std::array<const glyph_image*, char_count> drawn{};
    std::array<std::int32_t, char_count> advance{};
    font_entry* next = nullptr;  // the font defined before this one
};

struct fonts_state {
    font_entry* font_list = nullptr;  // the most recently defined font
    font_entry* cur_font = nullptr;
    // Every record and bitmap ever made; freed only when the program state is reset.
    std::vector<std::unique_ptr<font_entry>> records;
    std::unordered_map<std::string, std::unique_ptr<pk_glyphs>> glyphs_by_path;
    std::vector<std::unique_ptr<std::uint8_t[]>> bitmaps;
};
extern fonts_state fonts;

// Whether a fnt_def has given the font numbered k.
bool font_defined(std::int32_t k);

// Makes the font numbered k the cur_font; ends the program when there is none.
void select_font(std::int32_t k);

// A fresh record put at the head of font_list and made the cur_font. Ends the program
// when memory runs out.
font_entry& add_font_entry();

// The glyphs of the PK file named pk_path, none while no definition has read it.
pk_glyphs* known_glyphs(const std::string& pk_path);
// A fresh table for the PK file, every char_entry at its initial values. Ends the program
// when memory runs out.
pk_glyphs& add_glyphs(const std::string& pk_path);

// DVI units that h advances after the character of the font.
inline std::int32_t tfm_width(const font_entry& font, const char_entry& glyph) {
    return truncate_to_int32(glyph.tfm * font.size_factor);
}

// Zero-filled storage for a glyph bitmap, held until the state reset; none when memory
// runs out.
std::uint8_t* allocate_bitmap(std::size_t bytes);

// The code of an entry of the font's chars, or -1 for an entry of no font.
int char_code(const font_entry& font, const char_entry& glyph);
