// Builds DVI byte streams for tests: valid documents command by command, and, through
// the raw writers, damaged ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dvi/dvi_opcodes.h"

namespace test_support {

inline constexpr std::int32_t tex_num = 25400000;
inline constexpr std::int32_t tex_den = 473628672;

struct dvi_font_def {
    std::int32_t k;
    std::uint32_t c;
    std::int32_t s, d;
    std::string area, name;
};

class dvi_writer {
public:
    std::vector<std::uint8_t> bytes;

    // Raw output, most significant byte first.
    dvi_writer& u(int n, std::uint32_t value);
    dvi_writer& op(int opcode) { return u(1, static_cast<std::uint32_t>(opcode)); }
    dvi_writer& text(const std::string& s);

    dvi_writer& pre(std::int32_t num = tex_num, std::int32_t den = tex_den, std::int32_t mag = 1000,
                    const std::string& comment = "dvi_writer", int format = 2);
    // bop with count0 (the other nine counts 0) and the pointer to the previous bop.
    dvi_writer& bop(std::int32_t count0);
    dvi_writer& eop() { return op(dvi_op::eop); }
    dvi_writer& set_char(int code) { return op(code); }
    dvi_writer& set(int n, std::uint32_t code) { return op(dvi_op::set1 + n - 1).u(n, code); }
    dvi_writer& put(int n, std::uint32_t code) { return op(dvi_op::put1 + n - 1).u(n, code); }
    dvi_writer& set_rule(std::int32_t a, std::int32_t b);
    dvi_writer& put_rule(std::int32_t a, std::int32_t b);
    dvi_writer& push() { return op(dvi_op::push); }
    dvi_writer& pop() { return op(dvi_op::pop); }
    dvi_writer& nop() { return op(dvi_op::nop); }
    // A movement family member with an n-byte operand: right1, w1, x1, down1, y1, z1.
    dvi_writer& move(int family_first, int n, std::int32_t value);
    dvi_writer& right(std::int32_t d) { return move(dvi_op::right1, 4, d); }
    dvi_writer& down(std::int32_t d) { return move(dvi_op::down1, 4, d); }
    dvi_writer& fnt_num(int k) { return op(dvi_op::fnt_num_0 + k); }
    dvi_writer& fnt(int n, std::uint32_t k) { return op(dvi_op::fnt1 + n - 1).u(n, k); }
    dvi_writer& xxx(int n, const std::string& special);
    // A fnt_def in the pages; the postamble repeats every font given to define().
    dvi_writer& fnt_def(int n, const dvi_font_def& f);
    dvi_writer& define(const dvi_font_def& f);  // remembered for the postamble only

    // The postamble with every remembered font, post_post, q, the identification byte and
    // `trailer` bytes 223.
    dvi_writer& post(int max_stack = 10, std::int32_t mag = 1000, int trailer = 4);

    std::int32_t last_bop = -1;
    int pages = 0;
    std::vector<dvi_font_def> fonts;
};

// A font definition of a 10-point font at magnification 1.
dvi_font_def font10(std::int32_t k, const std::string& name, std::uint32_t checksum = 0);

}  // namespace test_support
