/*
 * Builds PK bytes at the end of a caller's vector, high byte first. The form ties the functions
 * together: smallest_form chooses it from the header fields and raster size, escapement_for gives
 * the escapement in its unit, and append_packet lays out the fields in its widths. The header
 * sizes 8, 13 and 28 appear both in header_after_cc and in smallest_form's limits and must agree
 * with what append_packet writes. The writers check no ranges: a value too wide for its field
 * loses its high bits.
 */
#include "platform/files/pk_encoder.h"

#include <cmath>

namespace platform::pk_format {

namespace {

// Writes the low n bytes of value. A negative number cast to unsigned keeps its two's complement
// form: -1 in three bytes is FF FF FF.
void append(std::vector<std::uint8_t>& bytes, int n, std::uint32_t value) {
    for (int i = n - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Bytes between the character code and the raster: 3+1+4*1 = 8, 3+2+4*2 = 13, and 7*4 = 28 with
// the long form's extra dy.
std::int64_t header_after_cc(form f) {
    switch (f) {
        case form::short_form: return 8;
        case form::extended_short: return 13;
        case form::long_form: return 28;
    }
    return 0;
}

bool fits(std::int64_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

}  // namespace

void append_preamble(std::vector<std::uint8_t>& bytes, const preamble& p) {
    append(bytes, 1, pre);
    append(bytes, 1, static_cast<std::uint32_t>(p.id));
    // The length has one byte, so the comment may be at most 255 bytes long.
    append(bytes, 1, static_cast<std::uint32_t>(p.comment.size()));
    bytes.insert(bytes.end(), p.comment.begin(), p.comment.end());
    append(bytes, 4, static_cast<std::uint32_t>(p.design_size));
    append(bytes, 4, p.checksum);
    append(bytes, 4, static_cast<std::uint32_t>(p.hppp));
    append(bytes, 4, static_cast<std::uint32_t>(p.vppp));
}

void append_packet(std::vector<std::uint8_t>& bytes, form f, const packet_header& c,
                   const std::vector<std::uint8_t>& raster, std::optional<std::int64_t> pl) {
    // The packet length counts what follows the character code: the rest of the header and the
    // raster.
    const auto l = static_cast<std::uint32_t>(
        pl.value_or(header_after_cc(f) + static_cast<std::int64_t>(raster.size())));
    // dyn_f fills the upper four bits and turn_on is bit 3; the low three bits are left for the
    // form and the length's top bits.
    const auto flag = static_cast<std::uint32_t>(c.dyn_f * 16 + (c.turn_on ? 8 : 0));
    const auto t = static_cast<std::uint32_t>(c.tfm);
    const auto e = static_cast<std::uint32_t>(c.escapement);
    const auto hoff = static_cast<std::uint32_t>(c.hoff);
    const auto voff = static_cast<std::uint32_t>(c.voff);
    switch (f) {
        case form::short_form:
            // A ten-bit length, its top two bits in the flag: with dyn_f 14 and l = 600 the bytes
            // are 224 + 2 = 226 and 88.
            append(bytes, 1, flag + ((l >> 8) & 3));
            append(bytes, 1, l);
            append(bytes, 1, c.cc);
            append(bytes, 3, t);
            append(bytes, 1, e);
            for (const std::uint32_t field : {c.w, c.h, hoff, voff}) append(bytes, 1, field);
            break;
        case form::extended_short:
            // The 4 marks the extended form, and the length has 18 bits: l = 70000 gives a flag of
            // 224 + 4 + 1 = 229, then 4464 in two bytes.
            append(bytes, 1, flag + 4 + ((l >> 16) & 3));
            append(bytes, 2, l);
            append(bytes, 1, c.cc);
            append(bytes, 3, t);
            append(bytes, 2, e);
            for (const std::uint32_t field : {c.w, c.h, hoff, voff}) append(bytes, 2, field);
            break;
        case form::long_form:
            append(bytes, 1, flag + 7);
            // The 0 after the escapement is dy; only this form has one.
            for (const std::uint32_t field : {l, c.cc, t, e, 0u, c.w, c.h, hoff, voff})
                append(bytes, 4, field);
            break;
    }
    bytes.insert(bytes.end(), raster.begin(), raster.end());
}

// Expects the escapement in whole pixels. One already multiplied by 65536 would be compared as it
// stands: 42 pixels would be 2752512 and force the long form.
form smallest_form(const packet_header& c, std::size_t raster_bytes) {
    const auto raster = static_cast<std::int64_t>(raster_bytes);
    const bool tfm_fits = fits(c.tfm, -(1 << 23), (1 << 23) - 1);
    const auto fits_in = [&](std::int64_t unsigned_top, std::int64_t signed_low, std::int64_t signed_high) {
        return c.cc < 256 && tfm_fits && c.w <= unsigned_top && c.h <= unsigned_top &&
               fits(c.hoff, signed_low, signed_high) && fits(c.voff, signed_low, signed_high) &&
               fits(c.escapement, 0, unsigned_top);
    };
    if (fits_in(255, -128, 127) && 8 + raster < 1024) return form::short_form;
    // The limit is 3 * 65536, not 4 * 65536: top length bits of 3 would make the low flag bits 4 +
    // 3 = 7, which marks the long form.
    if (fits_in(65535, -32768, 32767) && 13 + raster < 196608) return form::extended_short;
    return form::long_form;
}

// Closes the gaps between rows. With w = 10 and h = 2, the four input bytes become 20 bits in
// three bytes; the first pixel of row 1 is bit 10, mask 0x20 of byte 1. Unused bits at the end
// stay 0. The input must hold h whole rows.
std::vector<std::uint8_t> bitmap_raster(const std::vector<std::uint8_t>& rows, std::uint32_t w,
                                        std::uint32_t h) {
    const std::size_t row_bytes = (w + 7) / 8;
    std::vector<std::uint8_t> raster((std::size_t{w} * h + 7) / 8);
    std::size_t bit = 0;
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* row = rows.data() + y * row_bytes;
        for (std::uint32_t x = 0; x < w; ++x, ++bit) {
            if (row[x / 8] & (0x80 >> (x % 8)))
                raster[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        }
    }
    return raster;
}

// For 41.5 pixels the long form gets 41.5 * 65536 = 2719744; for 41.6 the other two get 42.
std::int32_t escapement_for(double pixels, form f) {
    if (f == form::long_form) return static_cast<std::int32_t>(std::lround(pixels * 65536.0));
    return static_cast<std::int32_t>(std::lround(pixels));
}

}  // namespace platform::pk_format
