#include "support/pk_writer.h"

#include <stdexcept>

namespace test_support {

pk_writer& pk_writer::u(int n, std::uint32_t value) {
    for (int i = n - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
}

pk_writer& pk_writer::raw(const std::vector<std::uint8_t>& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}

pk_writer& pk_writer::pre(std::uint32_t cs, std::int32_t hppp, std::int32_t vppp, const std::string& comment,
                          int id) {
    u(1, pk_pre).u(1, static_cast<std::uint32_t>(id)).u(1, static_cast<std::uint32_t>(comment.size()));
    bytes.insert(bytes.end(), comment.begin(), comment.end());
    u(4, 10u << 20).u(4, cs);
    return u(4, static_cast<std::uint32_t>(hppp)).u(4, static_cast<std::uint32_t>(vppp));
}

namespace {

std::int64_t header_after_cc(pk_form form) {
    switch (form) {
        case pk_form::short_form: return 8;
        case pk_form::extended_short: return 13;
        case pk_form::long_form: return 28;
    }
    return 0;
}

}  // namespace

pk_writer& pk_writer::packet(pk_form form, const pk_char& c, std::optional<std::int64_t> pl) {
    const std::int64_t length =
        pl.value_or(header_after_cc(form) + static_cast<std::int64_t>(c.raster.size()));
    auto flag = static_cast<std::uint32_t>(c.dyn_f * 16 + (c.turn_on ? 8 : 0));
    const auto l = static_cast<std::uint32_t>(length);
    const auto t = static_cast<std::uint32_t>(c.tfm);
    const auto e = static_cast<std::uint32_t>(c.escapement);
    const auto hoff = static_cast<std::uint32_t>(c.hoff);
    const auto voff = static_cast<std::uint32_t>(c.voff);
    switch (form) {
        case pk_form::short_form:
            u(1, flag + ((l >> 8) & 3)).u(1, l).u(1, c.cc).u(3, t).u(1, e);
            u(1, c.w).u(1, c.h).u(1, hoff).u(1, voff);
            break;
        case pk_form::extended_short:
            u(1, flag + 4 + ((l >> 16) & 3)).u(2, l).u(1, c.cc).u(3, t).u(2, e);
            u(2, c.w).u(2, c.h).u(2, hoff).u(2, voff);
            break;
        case pk_form::long_form:
            u(1, flag + 7).u(4, l).u(4, c.cc).u(4, t).u(4, e).u(4, 0);
            u(4, c.w).u(4, c.h).u(4, hoff).u(4, voff);
            break;
    }
    raster_starts.push_back(static_cast<std::int32_t>(bytes.size()));
    return raw(c.raster);
}

pk_writer& pk_writer::packet(const pk_char& c) {
    const auto raster = static_cast<std::int64_t>(c.raster.size());
    const bool fits_byte = c.cc < 256 && c.w < 256 && c.h < 256 && c.hoff >= -128 && c.hoff < 128 &&
                           c.voff >= -128 && c.voff < 128 && c.escapement >= 0 && c.escapement < 256;
    const bool fits_word = c.cc < 256 && c.w < 65536 && c.h < 65536 && c.hoff >= -32768 && c.hoff < 32768 &&
                           c.voff >= -32768 && c.voff < 32768 && c.escapement >= 0 && c.escapement < 65536;
    if (fits_byte && 8 + raster < 1024) return packet(pk_form::short_form, c);
    if (fits_word && 13 + raster < 196608) return packet(pk_form::extended_short, c);
    return packet(pk_form::long_form, c);
}

pk_writer& pk_writer::xxx(int n, const std::string& text) {
    u(1, static_cast<std::uint32_t>(pk_xxx1 - 1 + n)).u(n, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

std::vector<std::uint8_t> bitmap_raster(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> out;
    int bits = 0;
    for (const auto& row : rows) {
        for (const char pixel : row) {
            if (bits % 8 == 0) out.push_back(0);
            if (pixel == '*') out.back() |= static_cast<std::uint8_t>(0x80 >> (bits % 8));
            ++bits;
        }
    }
    return out;
}

std::vector<std::uint8_t> nybble_raster(const std::vector<int>& nybbles) {
    std::vector<std::uint8_t> out((nybbles.size() + 1) / 2);
    for (std::size_t i = 0; i < nybbles.size(); ++i) {
        out[i / 2] |= static_cast<std::uint8_t>((nybbles[i] & 15) << (i % 2 == 0 ? 4 : 0));
    }
    return out;
}

std::vector<int> packed_nybbles(int value, int dyn_f) {
    if (value < 1 || dyn_f < 0 || dyn_f > 13) throw std::invalid_argument("packed_nybbles");
    if (value <= dyn_f) return {value};
    const int two_nybble_limit = (13 - dyn_f) * 16 + dyn_f;
    if (value <= two_nybble_limit) {
        const int rest = value - dyn_f - 1;
        return {rest / 16 + dyn_f + 1, rest % 16};
    }
    // As many leading zeros as hexadecimal digits after the first.
    std::vector<int> digits;
    for (int v = value - two_nybble_limit + 15; v > 0; v /= 16) digits.insert(digits.begin(), v % 16);
    std::vector<int> out(digits.size() - 1, 0);
    out.insert(out.end(), digits.begin(), digits.end());
    return out;
}

namespace {

std::vector<std::uint8_t> runs_raster(const std::vector<std::string>& rows, int dyn_f, bool& turn_on) {
    std::vector<bool> pixels;
    for (const auto& row : rows) {
        for (const char pixel : row) pixels.push_back(pixel == '*');
    }
    turn_on = !pixels.empty() && pixels.front();
    std::vector<int> nybbles;
    for (std::size_t i = 0; i < pixels.size();) {
        std::size_t end = i;
        while (end < pixels.size() && pixels[end] == pixels[i]) ++end;
        const auto run = packed_nybbles(static_cast<int>(end - i), dyn_f);
        nybbles.insert(nybbles.end(), run.begin(), run.end());
        i = end;
    }
    return nybble_raster(nybbles);
}

}  // namespace

pk_char glyph_char(std::uint32_t cc, const std::vector<std::string>& rows, int dyn_f, std::int32_t hoff,
                   std::int32_t voff, std::int32_t tfm) {
    pk_char c;
    c.cc = cc;
    c.dyn_f = dyn_f;
    c.tfm = tfm;
    c.w = rows.empty() ? 0 : static_cast<std::uint32_t>(rows.front().size());
    c.h = static_cast<std::uint32_t>(rows.size());
    c.hoff = hoff;
    c.voff = voff;
    c.raster = dyn_f == 14 ? bitmap_raster(rows) : runs_raster(rows, dyn_f, c.turn_on);
    return c;
}

std::vector<std::uint8_t> glyph_bytes(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> out;
    for (const auto& row : rows) {
        const std::size_t start = out.size();
        out.resize(start + (row.size() + 7) / 8);
        for (std::size_t j = 0; j < row.size(); ++j) {
            if (row[j] == '*') out[start + j / 8] |= static_cast<std::uint8_t>(0x80 >> (j % 8));
        }
    }
    return out;
}

}  // namespace test_support
