/*
 * Appends DVI commands to a byte vector, with nearly everything going through u(), which writes
 * big-endian numbers. bop() and define() also remember what post() needs later: the last page's
 * position, the page count and the fonts. post() therefore comes after the pages and definitions
 * it is to describe.
 */
#include "support/dvi_writer.h"

namespace test_support {

dvi_writer& dvi_writer::u(int n, std::uint32_t value) {
    // Keeps the low n bytes and drops the rest: u(2, 0x12345) writes 0x23 0x45. Negative values
    // cast to unsigned come out in two's complement of the chosen width.
    for (int i = n - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
}

dvi_writer& dvi_writer::text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}

dvi_writer& dvi_writer::pre(std::int32_t num, std::int32_t den, std::int32_t mag, const std::string& comment,
                            int format) {
    op(dvi_op::pre).u(1, static_cast<std::uint32_t>(format));
    u(4, static_cast<std::uint32_t>(num)).u(4, static_cast<std::uint32_t>(den));
    u(4, static_cast<std::uint32_t>(mag));
    // The length has one byte, so a comment may have at most 255 characters.
    return u(1, static_cast<std::uint32_t>(comment.size())).text(comment);
}

dvi_writer& dvi_writer::bop(std::int32_t count0) {
    // Taken before the opcode is written, because the next bop and the postamble must point at the
    // bop byte itself. The first page points back to -1.
    const auto here = static_cast<std::int32_t>(bytes.size());
    op(dvi_op::bop).u(4, static_cast<std::uint32_t>(count0));
    for (int i = 1; i < 10; ++i) u(4, 0);
    u(4, static_cast<std::uint32_t>(last_bop));
    last_bop = here;
    ++pages;
    return *this;
}

dvi_writer& dvi_writer::set_rule(std::int32_t a, std::int32_t b) {
    return op(dvi_op::set_rule).u(4, static_cast<std::uint32_t>(a)).u(4, static_cast<std::uint32_t>(b));
}

dvi_writer& dvi_writer::put_rule(std::int32_t a, std::int32_t b) {
    return op(dvi_op::put_rule).u(4, static_cast<std::uint32_t>(a)).u(4, static_cast<std::uint32_t>(b));
}

dvi_writer& dvi_writer::move(int family_first, int n, std::int32_t value) {
    // The opcodes of a family follow one another by operand size: down1 with n = 3 gives down1 + 2
    // and three operand bytes.
    return op(family_first + n - 1).u(n, static_cast<std::uint32_t>(value));
}

dvi_writer& dvi_writer::xxx(int n, const std::string& special) {
    op(dvi_op::xxx1 + n - 1).u(n, static_cast<std::uint32_t>(special.size()));
    return text(special);
}

namespace {
void write_def(dvi_writer& w, int n, const dvi_font_def& f) {
    w.op(dvi_op::fnt_def1 + n - 1).u(n, static_cast<std::uint32_t>(f.k));
    w.u(4, f.c).u(4, static_cast<std::uint32_t>(f.s)).u(4, static_cast<std::uint32_t>(f.d));
    w.u(1, static_cast<std::uint32_t>(f.area.size())).u(1, static_cast<std::uint32_t>(f.name.size()));
    w.text(f.area).text(f.name);
}
}  // namespace

dvi_writer& dvi_writer::fnt_def(int n, const dvi_font_def& f) {
    write_def(*this, n, f);
    return *this;
}

dvi_writer& dvi_writer::define(const dvi_font_def& f) {
    // Writes nothing yet. A font that the pages should define as well needs its own fnt_def().
    fonts.push_back(f);
    return *this;
}

dvi_writer& dvi_writer::post(int max_stack, std::int32_t mag, int trailer) {
    // Noted before post is written, since q after post_post must hold this position.
    const auto post_at = static_cast<std::uint32_t>(bytes.size());
    op(dvi_op::post).u(4, static_cast<std::uint32_t>(last_bop));
    u(4, tex_num).u(4, tex_den).u(4, static_cast<std::uint32_t>(mag));
    u(4, 1000000).u(4, 2000000).u(2, static_cast<std::uint32_t>(max_stack));
    u(2, static_cast<std::uint32_t>(pages));
    for (const auto& f : fonts) write_def(*this, 4, f);
    // With the default trailer this tail is 1 + 4 + 1 + 4 = 10 bytes, a length that tests count on
    // when they patch bytes from the end.
    op(dvi_op::post_post).u(4, post_at).u(1, 2);
    for (int i = 0; i < trailer; ++i) u(1, 223);
    return *this;
}

dvi_font_def font10(std::int32_t k, const std::string& name, std::uint32_t checksum) {
    // 655360 is 10 * 65536, ten points in scaled points; equal scaled and design sizes make the
    // magnification 1.
    return {k, checksum, 655360, 655360, "", name};
}

}  // namespace test_support
