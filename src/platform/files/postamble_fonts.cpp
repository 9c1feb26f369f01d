/*
 * Reads a DVI file's font definitions from its end backwards, without going through the pages.
 * postamble_start finds post through the trailer, definitions steps over the fixed parameters and
 * collects one entry per definition, and postamble_fonts rewinds the stream afterwards. They share
 * the stream's position, so the order of reads and seeks is the parsing itself. A short or
 * malformed structure yields no list at all, never a partial one.
 */
#include "platform/files/postamble_fonts.h"

#include <set>

namespace platform {

namespace {

constexpr int fnt_def1 = 243, fnt_def4 = 246, post = 248, post_post = 249;
constexpr int dvi_id = 2;
constexpr int trailer_byte = 223;
constexpr int fewest_trailer_bytes = 4;
// After post: p, num, den, mag, l, u (four bytes each), the stack depth and the page
// count (two each).
constexpr std::int32_t postamble_parameter_bytes = 28;
// After a definition's font number: its checksum, scaled size and design size.
constexpr int checksum_bytes = 4;

// High byte first; none if the stream ends within the number. The value holds at most four bytes.
std::optional<std::uint32_t> read_unsigned(stream& in, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int byte = in.get();
        if (byte < 0) return std::nullopt;
        value = value << 8 | static_cast<std::uint32_t>(byte);
    }
    return value;
}

// The position of post, from the pointer before the id byte and the bytes 223.
std::optional<std::int32_t> postamble_start(stream& dvi) {
    std::int64_t at = dvi.length();
    int trailing = 0;
    // Steps back one byte at a time until the id byte. It is counted too, hence the - 1 below: an
    // ending of 2 and four 223s gives trailing = 5 and passes. Afterwards `at` is the id byte's
    // position.
    for (int byte = trailer_byte; byte == trailer_byte; ++trailing) {
        if (--at < 0) return std::nullopt;
        dvi.seek_set(static_cast<std::int32_t>(at));
        byte = dvi.get();
        if (byte != trailer_byte && byte != dvi_id) return std::nullopt;
    }
    if (trailing - 1 < fewest_trailer_bytes || at < 4) return std::nullopt;
    dvi.seek_set(static_cast<std::int32_t>(at - 4));
    const auto pointer = read_unsigned(dvi, 4);
    // post has to come before the id byte, so a pointer at or beyond it is refused before the
    // seek.
    if (!pointer || *pointer >= static_cast<std::uint64_t>(at)) return std::nullopt;
    return static_cast<std::int32_t>(*pointer);
}

std::optional<defined_font> read_definition(stream& dvi, int command) {
    // The command gives the size of the font number: 243 means one byte, 246 four. The number and
    // the checksum are read only to get past them.
    if (!read_unsigned(dvi, command - fnt_def1 + 1) || !read_unsigned(dvi, checksum_bytes)) return std::nullopt;
    // Declarators in one declaration are evaluated left to right, so these reads follow the file's
    // order.
    const auto scaled = read_unsigned(dvi, 4), design = read_unsigned(dvi, 4);
    const auto area = read_unsigned(dvi, 1), length = read_unsigned(dvi, 1);
    if (!scaled || !design || !area || !length) return std::nullopt;
    dvi.seek_cur(static_cast<std::int32_t>(*area));
    defined_font font{std::string(*length, '\0'), *scaled, *design};
    for (char& c : font.name) {
        const int byte = dvi.get();
        if (byte < 0) return std::nullopt;
        c = static_cast<char>(byte);
    }
    return font;
}

std::optional<std::vector<defined_font>> definitions(stream& dvi) {
    const auto start = postamble_start(dvi);
    if (!start) return std::nullopt;
    dvi.seek_set(*start);
    if (dvi.get() != post) return std::nullopt;
    dvi.seek_cur(postamble_parameter_bytes);
    std::vector<defined_font> fonts;
    for (int command; (command = dvi.get()) != post_post;) {
        // The negative value at the end of the stream is refused here as well, so a missing
        // post_post cannot keep the loop running.
        if (command < fnt_def1 || command > fnt_def4) return std::nullopt;
        auto font = read_definition(dvi, command);
        if (!font) return std::nullopt;
        fonts.push_back(std::move(*font));
    }
    return fonts;
}

}  // namespace

std::optional<std::vector<defined_font>> postamble_fonts(stream& dvi) {
    auto fonts = definitions(dvi);
    // Done after a failure too, so the caller can read the file from the start either way.
    dvi.seek_set(0);
    return fonts;
}

// Entries are equal only if name, scaled size and design size all agree: cmr10 twice at 655360 and
// once at 786432 counts as 2.
int different_fonts(const std::vector<defined_font>& fonts) {
    return static_cast<int>(std::set<defined_font>(fonts.begin(), fonts.end()).size());
}

}  // namespace platform
