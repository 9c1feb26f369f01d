#include "pk/pk_directory.h"

#include <cstdint>

#include "common/byte_input.h"
#include "common/program.h"
#include "pk/font_table.h"
#include "pk/number_conversion.h"
#include "pk/open_font_files.h"
#include "platform/machine.h"

namespace {

// The three packet header forms, chosen by the flag's low three bits.
struct header_form {
    int pl_bytes;  // the packet length
    int cc_bytes;  // the character code
    int tfm_bytes;
    int escapement_fields;  // dm, or dx and dy: read and dropped
    int escapement_bytes;
    int field_bytes;        // each of w, h, hoff, voff
    std::int32_t after_cc;  // header bytes after cc, which pl counts
};
constexpr header_form short_form{1, 1, 3, 1, 1, 1, 8};
constexpr header_form extended_short_form{2, 1, 3, 1, 2, 2, 13};
constexpr header_form long_form{4, 4, 4, 2, 4, 4, 28};

struct packet_header {
    std::int32_t pl = 0;
    std::uint32_t cc = 0;
    std::int32_t tfm = 0;
    std::int32_t w = 0, h = 0, hoff = 0, voff = 0;
};

[[noreturn]] void ends_before_post() {
    error_exit_with("PK file %s ends before pk_post", active_pk_path().c_str());
}

// Moves on by `length` bytes. A position past the end of the file reads as its end, and
// one past 32 bits cannot be in the file.
void step_over(platform::stream& s, std::int64_t length) {
    const std::int64_t target = std::int64_t{s.tell()} + length;
    if (target > INT32_MAX) ends_before_post();
    s.seek_set(static_cast<std::int32_t>(target));
}

void read_preamble(platform::stream& s, pk_glyphs& glyphs) {
    const int command = s.get();
    if (command != pk_pre) error_exit_with("Wrong PK ID (%d), should be %d", command, pk_id);
    const int id = s.get();
    if (id != pk_id) error_exit_with("Wrong PK ID (%d), should be %d", id, pk_id);
    const int comment_length = read_unsigned(s, 1);
    for (int i = 0; i < comment_length; ++i) s.get();
    read_unsigned(s, 4);  // ds: the DVI file's design size serves instead
    glyphs.cs = static_cast<std::uint32_t>(read_unsigned(s, 4));
    const std::int32_t hppp = read_unsigned(s, 4);
    const std::int32_t vppp = read_unsigned(s, 4);
    glyphs.resolutions_differ = hppp != vppp;
}

// What the preamble tells each definition of the file.
void check_preamble(const font_entry& font, const pk_glyphs& glyphs) {
    if (font.c != 0 && glyphs.cs != 0 && glyphs.cs != font.c) {
        error_exit_with("font \"%s\",\nhas checksum = %d,\ndvi checksum = %d", shown_pk_path(font).c_str(),
                        static_cast<std::int32_t>(glyphs.cs), static_cast<std::int32_t>(font.c));
    }
    if (glyphs.resolutions_differ) platform::machine().write_err(shown_pk_path(font) + "\n");
}

const header_form& form_of(int flag) {
    const int form = flag & 7;
    if (form < 4) return short_form;
    if (form < 7) return extended_short_form;
    return long_form;
}

packet_header read_header(platform::stream& s, int flag, const header_form& form) {
    const std::int32_t start = s.tell();
    packet_header p;
    p.pl = read_unsigned(s, form.pl_bytes);
    if (&form == &short_form) p.pl += (flag & 7) * 256;
    if (&form == &extended_short_form) p.pl += ((flag & 7) - 4) * 65536;
    p.cc = static_cast<std::uint32_t>(read_unsigned(s, form.cc_bytes));
    p.tfm = read_signed(s, form.tfm_bytes);
    for (int i = 0; i < form.escapement_fields; ++i) read_unsigned(s, form.escapement_bytes);
    p.w = read_unsigned(s, form.field_bytes);
    p.h = read_unsigned(s, form.field_bytes);
    p.hoff = read_signed(s, form.field_bytes);
    p.voff = read_signed(s, form.field_bytes);
    // Reading at the end of the file does not move the position on.
    const std::int32_t length = form.pl_bytes + form.cc_bytes + form.after_cc;
    if (s.tell() - start != length) ends_before_post();
    return p;
}

void fill_entry(char_entry& entry, const packet_header& p, int flag, std::int32_t raster_start) {
    entry.tfm = p.tfm;
    entry.width = static_cast<std::uint16_t>(p.w);
    entry.height = static_cast<std::uint16_t>(p.h);
    entry.x_offset = static_cast<std::int16_t>(p.hoff);
    entry.y_offset = static_cast<std::int16_t>(p.voff);
    entry.raster_ref = raster_start;
    entry.dyn_f = static_cast<std::uint8_t>(flag / 16);
    entry.turn_on = static_cast<std::uint8_t>((flag >> 3) & 1);
}

void read_packet(platform::stream& s, int flag, pk_glyphs& glyphs) {
    const header_form& form = form_of(flag);
    const packet_header p = read_header(s, flag, form);
    // Compared before subtracting: a long-form length of 2^31 or more reads as negative,
    // and taking the header from it would overflow.
    if (p.pl < form.after_cc) {
        error_exit_with("PK file %s: packet of char %u is shorter than its header", active_pk_path().c_str(),
                        p.cc);
    }
    const std::int32_t raster_length = p.pl - form.after_cc;
    // Every code of 0 to 255 has its own entry; a larger one (long form only) has none.
    if (p.cc < char_count) fill_entry(glyphs.chars[p.cc], p, flag, s.tell());
    step_over(s, raster_length);
}

}  // namespace

int skip_pk_specials(platform::stream& s) {
    for (;;) {
        const int byte = s.get();
        if (byte >= pk_xxx1 && byte < pk_yyy) {
            // The whole special is stepped over, whatever its length.
            const auto length = static_cast<std::uint32_t>(read_unsigned(s, byte - pk_xxx1 + 1));
            step_over(s, length);
        } else if (byte == pk_yyy) {
            read_unsigned(s, 4);
        } else if (byte == pk_post || byte < pk_xxx1) {
            return byte;
        }
    }
}

void read_pk_directory() {
    font_entry& font = *fonts.cur_font;
    font.size_factor = static_cast<double>(font.s) / 1048576.0;
    // A file that another definition has read already serves this one as it is.
    if (pk_glyphs* known = known_glyphs(font.pk_path)) {
        check_preamble(font, *known);
        font.glyphs = known;
        return;
    }
    platform::stream& s = *pk_files.pk_stream;
    pk_glyphs& glyphs = add_glyphs(font.pk_path);
    read_preamble(s, glyphs);
    check_preamble(font, glyphs);
    font.glyphs = &glyphs;
    for (;;) {
        const int flag = skip_pk_specials(s);
        if (flag == pk_post) return;
        if (flag < 0) ends_before_post();
        read_packet(s, flag, glyphs);
    }
}
