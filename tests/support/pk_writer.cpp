/*
 * Appends PK commands to a growing byte vector, each call returning the writer so that a font is
 * written as one chain in file order. Preambles and packets go through the platform's encoder; the
 * raster builders turn drawn rows into the bytes a pk_char carries. Preamble and postamble are
 * calls like the others, so a test can leave either out.
 */
#include "support/pk_writer.h"

#include <stdexcept>

namespace test_support {

pk_writer& pk_writer::u(int n, std::uint32_t value) {
    // Higher bytes of value are dropped: u(1, 0x1F7) writes 0xF7.
    for (int i = n - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
}

pk_writer& pk_writer::raw(const std::vector<std::uint8_t>& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}

pk_writer& pk_writer::pre(std::uint32_t cs, std::int32_t hppp, std::int32_t vppp, const std::string& comment,
                          int id) {
    // 10 << 20 is a design size of 10 points in units of 2^-20 point.
    platform::pk_format::append_preamble(bytes, {comment, 10 << 20, cs, hppp, vppp, id});
    return *this;
}

namespace {

platform::pk_format::packet_header header_of(const pk_char& c) {
    return {c.cc, c.dyn_f, c.turn_on, c.tfm, c.escapement, c.w, c.h, c.hoff, c.voff};
}

}  // namespace

pk_writer& pk_writer::packet(pk_form form, const pk_char& c, std::optional<std::int64_t> pl) {
    platform::pk_format::append_packet(bytes, form, header_of(c), c.raster, pl);
    // Counted back from the end, where the raster lies, so the header's size in the chosen form
    // need not be known.
    raster_starts.push_back(static_cast<std::int32_t>(bytes.size() - c.raster.size()));
    return *this;
}

pk_writer& pk_writer::packet(const pk_char& c) {
    return packet(platform::pk_format::smallest_form(header_of(c), c.raster.size()), c);
}

pk_writer& pk_writer::xxx(int n, const std::string& text) {
    // The opcode tells the size of the length field: n = 1 gives pk_xxx1, n = 3 gives pk_xxx1 + 2.
    u(1, static_cast<std::uint32_t>(pk_xxx1 - 1 + n)).u(n, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

std::vector<std::uint8_t> bitmap_raster(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> out;
    int bits = 0;
    for (const auto& row : rows) {
        for (const char pixel : row) {
            // bits is not reset between rows, so they join without padding: three rows of 5 pixels
            // take 2 bytes.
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
        // With dyn_f 10 the limit is 58; value 30 leaves a rest of 19 and gives nybbles 12 and 3.
        const int rest = value - dyn_f - 1;
        return {rest / 16 + dyn_f + 1, rest % 16};
    }
    // As many leading zeros as hexadecimal digits after the first.
    std::vector<int> digits;
    // The first value past the limit becomes 16, so there are at least two digits: 59 with dyn_f
    // 10 gives 1 0, sent as 0 1 0.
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
    // Runs go on across row ends and their colours alternate, so only the first one's colour has
    // to be stored.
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
    // The width comes from the first row, so the rows must be of equal length.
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
        // Unlike in a PK bitmap raster, each row starts on a new byte: three rows of 5 pixels take
        // 3 bytes.
        out.resize(start + (row.size() + 7) / 8);
        for (std::size_t j = 0; j < row.size(); ++j) {
            if (row[j] == '*') out[start + j / 8] |= static_cast<std::uint8_t>(0x80 >> (j % 8));
        }
    }
    return out;
}

}  // namespace test_support
