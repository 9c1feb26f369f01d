// Writes PK font files, the packed bitmap format of the TeX tools: the preamble, one
// packet per character in any of the three header forms, and the postamble. The TeX drive
// writes the fonts it renders through it, the tests their fixtures, damaged ones included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::pk_format {

inline constexpr std::uint8_t pre = 247;
inline constexpr std::uint8_t id = 89;
inline constexpr std::uint8_t xxx1 = 240;  // to xxx4 = 243
inline constexpr std::uint8_t yyy = 244;
inline constexpr std::uint8_t post = 245;
inline constexpr std::uint8_t no_op = 246;
// dyn_f of a raster that is a plain bitmap, row after row with no padding between rows.
inline constexpr int bitmap_dyn_f = 14;

// The three packet header forms.
enum class form { short_form, extended_short, long_form };

struct preamble {
    std::string comment;
    std::int32_t design_size = 0;  // fix_word points
    std::uint32_t checksum = 0;
    std::int32_t hppp = 0, vppp = 0;  // pixels per point times 2^16
    int id = pk_format::id;
};

struct packet_header {
    std::uint32_t cc = 0;
    int dyn_f = bitmap_dyn_f;
    bool turn_on = false;         // the first run is black
    std::int32_t tfm = 0;         // fix_word width relative to the design size
    std::int32_t escapement = 0;  // dm in pixels; in the long form dx in pixels times 2^16 (dy 0)
    std::uint32_t w = 0, h = 0;
    std::int32_t hoff = 0, voff = 0;
};

void append_preamble(std::vector<std::uint8_t>& bytes, const preamble& p);
// A packet in the given form; pl is the true length unless given, which damages the
// packet when it is wrong.
void append_packet(std::vector<std::uint8_t>& bytes, form f, const packet_header& c,
                   const std::vector<std::uint8_t>& raster, std::optional<std::int64_t> pl = {});
// The smallest form that holds the packet.
form smallest_form(const packet_header& c, std::size_t raster_bytes);

// A glyph's pixels, rows of (w + 7) / 8 bytes, most significant bit leftmost, as a raster
// of dyn_f 14.
std::vector<std::uint8_t> bitmap_raster(const std::vector<std::uint8_t>& rows, std::uint32_t w,
                                        std::uint32_t h);

// The escapement of a packet's smallest form from the exact width in pixels: dm rounded
// for the short forms, dx in the long form.
std::int32_t escapement_for(double pixels, form f);

}  // namespace platform::pk_format
