/*
 * Reads the checksum, design size and each character's width and height from a TFM file. The table
 * lengths are checked first, against each other and against the file's size, and only then are the
 * tables read through word_at. The first fault found ends the reading with a problem text and
 * empty metrics.
 */
#include "platform/files/tfm_file.h"

namespace platform {

namespace {

constexpr std::size_t word_bytes = 4;
constexpr std::size_t lengths = 12;  // lf, lh, bc, ec, nw, nh, nd, ni, nl, nk, ne, np
constexpr int largest_code = 255;

// Does no bounds check: the word must lie within bytes, which read_tfm's length tests ensure.
std::uint32_t word_at(const std::vector<std::uint8_t>& bytes, std::size_t word) {
    const std::size_t at = word * word_bytes;
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

tfm_reading refused(std::string problem) { return {{}, "damaged TFM file: " + std::move(problem)}; }

}  // namespace

tfm_reading read_tfm(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < lengths * 2) return refused("shorter than its header");
    unsigned n[lengths];
    for (std::size_t i = 0; i < lengths; ++i) n[i] = unsigned{bytes[2 * i]} << 8 | bytes[2 * i + 1];
    const unsigned lf = n[0], lh = n[1], bc = n[2], ec = n[3], nw = n[4], nh = n[5];
    // Six words hold the twelve lengths of two bytes each.
    unsigned sum = 6 + lh + nw + nh;
    for (std::size_t i = 6; i < lengths; ++i) sum += n[i];
    // An empty font is written with bc one above ec, for example 1 and 0; it must not count as a
    // backward range.
    const bool no_characters = bc == ec + 1;
    if (!no_characters && (bc > ec || ec > largest_code)) return refused("its character codes run backwards");
    const unsigned count = no_characters ? 0 : ec - bc + 1;
    sum += count;
    // lh of at least 2 guarantees the checksum and design size, words 6 and 7.
    if (lh < 2 || nw < 1 || nh < 1 || lf != sum) return refused("its table lengths do not add up");
    if (std::size_t{lf} * word_bytes > bytes.size()) return refused("shorter than its lengths say");

    tfm_reading read;
    read.metrics.checksum = word_at(bytes, 6);
    read.metrics.design_size = static_cast<std::int32_t>(word_at(bytes, 7));
    // Offsets in words: lh = 2, codes 0 to 127 and nw = 10 put char_info at 8, the widths at 136
    // and the heights at 146.
    const std::size_t char_info = 6 + lh, widths = char_info + count, heights = widths + nw;
    if (word_at(bytes, widths) != 0 || word_at(bytes, heights) != 0) {
        return refused("its first width or height is not 0");
    }
    for (unsigned i = 0; i < count; ++i) {
        const std::uint32_t info = word_at(bytes, char_info + i);
        // The width index is the top byte and the height index the next four bits: 0x12340000
        // gives 18 and 3.
        const unsigned width_index = info >> 24, height_index = (info >> 20) & 15;
        // Width index 0 marks a code without a character, which gets no entry in the map.
        if (width_index == 0) continue;
        if (width_index >= nw || height_index >= nh)
            return refused("a character's index lies outside its tables");
        tfm_character& c = read.metrics.characters[bc + i];
        c.exists = true;
        c.width = static_cast<std::int32_t>(word_at(bytes, widths + width_index));
        c.height = static_cast<std::int32_t>(word_at(bytes, heights + height_index));
    }
    return read;
}

}  // namespace platform
