/*
 * Decodes a PK file from a byte vector into glyphs held as rows of characters. One cursor over the
 * bytes is shared by the command loop, the packet headers and both raster decoders. A packet's
 * declared length, not its raster decoder, decides where the next command is looked for. Reading
 * past the end throws, and read_pk turns that into the font's problem text, keeping the glyphs
 * finished before it.
 */
#include "support/pk_reader.h"

#include <stdexcept>

namespace test_support {

namespace {

class pk_bytes {
public:
    explicit pk_bytes(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint32_t u(int n) {
        std::uint32_t value = 0;
        for (int i = 0; i < n; ++i) {
            if (at_ >= bytes_.size()) throw std::runtime_error("the file ends early");
            value = value << 8 | bytes_[at_++];
        }
        return value;
    }
    std::int32_t s(int n) {
        const std::uint32_t value = u(n);
        // Shifting the value's top bit up to bit 31 and back copies the sign down: for n = 1, 0xFE
        // becomes 0xFE000000 and then -2. n must be 1 to 4, as a shift by 32 is undefined.
        const int unused = 32 - 8 * n;
        return static_cast<std::int32_t>(value << unused) >> unused;
    }
    std::size_t at() const { return at_; }
    void go_to(std::size_t at) { at_ = at; }
    void skip(std::size_t n) { at_ += n; }

    // Nybbles of a packed raster, which starts at a byte of its own.
    void start_nybbles() { half_ = false; }
    int nybble() {
        if (!half_) {
            // The high nybble comes first; the byte is kept for the next call, which takes the low
            // one.
            byte_ = static_cast<int>(u(1));
            half_ = true;
            return byte_ >> 4;
        }
        half_ = false;
        return byte_ & 15;
    }
    int packed_number(int dyn_f, int& repeat) {
        const int i = nybble();
        if (i == 0) {
            int j = 0, k = 0;
            do {
                k = nybble();
                ++j;
            } while (k == 0);
            for (; j > 1; --j) k = k * 16 + nybble();
            return k - 15 + (13 - dyn_f) * 16 + dyn_f;
        }
        if (i <= dyn_f) return i;
        // With dyn_f 10, a first nybble of 12 and a second of 3 give (12 - 10 - 1) * 16 + 3 + 11 =
        // 30.
        if (i < 14) return (i - dyn_f - 1) * 16 + nybble() + dyn_f + 1;
        // 14 announces a repeat count, itself a packed number, and 15 stands for a count of 1; the
        // run length follows, so reading goes on.
        repeat = i == 14 ? packed_number(dyn_f, repeat) : 1;
        return packed_number(dyn_f, repeat);
    }

private:
    // A reference, so the vector must outlive the reader.
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
    int byte_ = 0;
    bool half_ = false;
};

std::vector<std::string> bitmap_rows(pk_bytes& in, int w, int h) {
    std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    // The bit count runs on across rows, so a row may start in the middle of a byte.
    int bit = 0, byte = 0;
    for (auto& row : rows) {
        for (char& pixel : row) {
            if (bit % 8 == 0) byte = static_cast<int>(in.u(1));
            if (byte & (0x80 >> (bit % 8))) pixel = '*';
            ++bit;
        }
    }
    return rows;
}

std::vector<std::string> packed_rows(pk_bytes& in, int w, int h, int dyn_f, bool black) {
    in.start_nybbles();
    std::vector<std::string> rows;
    std::string row;
    int repeat = 0;
    while (static_cast<int>(rows.size()) < h) {
        int run = in.packed_number(dyn_f, repeat);
        for (; run > 0; --run) {
            row += black ? '*' : '.';
            if (static_cast<int>(row.size()) == w) {
                // The row is added once and then repeat more times; the check against h keeps a
                // large count from adding rows beyond the glyph.
                for (int copy = 0; copy <= repeat && static_cast<int>(rows.size()) < h; ++copy)
                    rows.push_back(row);
                row.clear();
                repeat = 0;
            }
        }
        // A run may cross row ends, so the colour changes only once all its pixels are placed.
        black = !black;
    }
    return rows;
}

void read_packet(pk_bytes& in, int flag, read_pk_font& font) {
    const int dyn_f = flag >> 4;
    const bool turn_on = flag & 8;
    read_pk_glyph g;
    std::size_t end = 0;
    unsigned cc = 0;
    if ((flag & 7) == 7) {
        const std::uint32_t pl = in.u(4);
        cc = in.u(4);
        // The length counts from just after the character code, so end is fixed before the metrics
        // are read.
        end = in.at() + pl;
        g.tfm = in.s(4);
        g.dx = in.s(4);
        in.u(4);  // dy
        g.w = in.s(4), g.h = in.s(4), g.hoff = in.s(4), g.voff = in.s(4);
    } else if (flag & 4) {
        // The low two flag bits extend the length: flag bits 1 and length bytes 0x0010 give
        // 0x10010.
        const std::uint32_t pl = in.u(2) + ((flag & 3u) << 16);
        cc = in.u(1);
        end = in.at() + pl;
        g.tfm = in.s(3);
        g.dx = static_cast<std::int32_t>(in.u(2) << 16);
        g.w = static_cast<int>(in.u(2)), g.h = static_cast<int>(in.u(2)), g.hoff = in.s(2), g.voff = in.s(2);
    } else {
        const std::uint32_t pl = in.u(1) + ((flag & 3u) << 8);
        cc = in.u(1);
        end = in.at() + pl;
        g.tfm = in.s(3);
        g.dx = static_cast<std::int32_t>(in.u(1) << 16);
        g.w = static_cast<int>(in.u(1)), g.h = static_cast<int>(in.u(1)), g.hoff = in.s(1), g.voff = in.s(1);
    }
    g.rows = dyn_f == 14 ? bitmap_rows(in, g.w, g.h) : packed_rows(in, g.w, g.h, dyn_f, turn_on);
    in.go_to(end);
    font.glyphs[cc] = std::move(g);
}

}  // namespace

read_pk_font read_pk(const std::vector<std::uint8_t>& bytes) {
    read_pk_font font;
    pk_bytes in(bytes);
    try {
        if (in.u(1) != 247 || in.u(1) != 89) throw std::runtime_error("no PK preamble");
        in.skip(in.u(1));
        font.design_size = in.s(4);
        font.checksum = in.u(4);
        font.hppp = in.s(4);
        font.vppp = in.s(4);
        for (;;) {
            const int command = static_cast<int>(in.u(1));
            if (command < 240) {
                read_packet(in, command, font);
            } else if (command <= 243) {
                in.skip(in.u(command - 239));
            } else if (command == 244) {
                in.u(4);
            } else if (command == 245) {
                break;
            } else if (command != 246) {
                throw std::runtime_error("an undefined command " + std::to_string(command));
            }
        }
    } catch (const std::runtime_error& e) {
        font.problem = e.what();
    }
    return font;
}

}  // namespace test_support
