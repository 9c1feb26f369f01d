// Builds PK font files for tests: valid ones packet by packet, with rasters in either
// encoding, and damaged ones through the raw writers and explicit packet lengths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pk/pk_directory.h"
#include "platform/files/pk_encoder.h"

namespace test_support {

// 10 points at 240 pixels per inch, in the preamble's units (pixels per point times 2^16).
inline constexpr std::int32_t pk_ppp_240 = 217634;

using pk_form = platform::pk_format::form;

struct pk_char {
    std::uint32_t cc = 0;
    int dyn_f = 14;        // 14: raster is a plain bitmap; 0 to 13: packed runs
    bool turn_on = false;  // the first run is black
    std::int32_t tfm = 0;
    std::int32_t escapement = 0;  // dm, or dx (dy is 0)
    std::uint32_t w = 0, h = 0;
    std::int32_t hoff = 0, voff = 0;
    std::vector<std::uint8_t> raster;
};

class pk_writer {
public:
    std::vector<std::uint8_t> bytes;
    std::vector<std::int32_t> raster_starts;  // where each packet's raster begins

    // Raw output, most significant byte first.
    pk_writer& u(int n, std::uint32_t value);
    pk_writer& raw(const std::vector<std::uint8_t>& b);

    pk_writer& pre(std::uint32_t cs = 0, std::int32_t hppp = pk_ppp_240, std::int32_t vppp = pk_ppp_240,
                   const std::string& comment = "pk_writer", int id = pk_id);
    // A character packet in the given form; pl is the true length unless given, which
    // damages the packet when it is wrong.
    pk_writer& packet(pk_form form, const pk_char& c, std::optional<std::int64_t> pl = {});
    // The same in the smallest form that holds it.
    pk_writer& packet(const pk_char& c);
    pk_writer& xxx(int n, const std::string& text);
    pk_writer& yyy(std::uint32_t value) { return u(1, pk_yyy).u(4, value); }
    pk_writer& no_op() { return u(1, pk_no_op); }
    pk_writer& post() { return u(1, pk_post); }
};

// Rows of '*' (black) and any other character (white) as a dyn_f 14 raster.
std::vector<std::uint8_t> bitmap_raster(const std::vector<std::string>& rows);
// Nybbles packed two to a byte, high first; an odd count is padded with 0.
std::vector<std::uint8_t> nybble_raster(const std::vector<int>& nybbles);
// The nybbles of a packed number (value at least 1) for dyn_f 0 to 13.
std::vector<int> packed_nybbles(int value, int dyn_f);

// A glyph drawn as rows of '*' and '.', in the plain encoding (dyn_f 14) or as packed runs
// (dyn_f 0 to 13, without repeat counts), with turn_on set from its first pixel.
pk_char glyph_char(std::uint32_t cc, const std::vector<std::string>& rows, int dyn_f = 14,
                   std::int32_t hoff = 0, std::int32_t voff = 0, std::int32_t tfm = 0);

// The same bitmap, in the format decoded glyphs have: rows of (width + 7) / 8 bytes.
std::vector<std::uint8_t> glyph_bytes(const std::vector<std::string>& rows);

}  // namespace test_support
