#include "dvi/interpreter.h"

#include <array>
#include <cassert>
#include <climits>

#include "common/byte_input.h"
#include "common/dvi_input.h"
#include "common/position.h"
#include "common/program.h"
#include "common/settings.h"
#include "dvi/dvi_opcodes.h"
#include "dvi/page_loop.h"
#include "dvi/postamble.h"
#include "pk/font_definition.h"
#include "pk/font_table.h"
#include "render/marks.h"
#include "render/units.h"

interpreter_state interpreter;

namespace {

using handler = void (*)(int command);

bool shown() { return interpreter.page_shown; }

// The operand width of a numbered family member: 1 to 4 bytes.
int width_in(int command, int first) { return command - first + 1; }

void do_set(int command) {
    const std::int32_t code = read_unsigned(dvi(), width_in(command, dvi_op::set1));
    if (shown()) set_char(static_cast<std::int16_t>(code), true);
}

void do_put(int command) {
    const std::int32_t code = read_unsigned(dvi(), width_in(command, dvi_op::put1));
    if (shown()) set_char(static_cast<std::int16_t>(code), false);
}

void do_rule(int command) {
    const std::int32_t a = read_unsigned(dvi(), 4);
    const std::int32_t b = read_unsigned(dvi(), 4);
    if (shown()) set_rule(a, b, command == dvi_op::set_rule ? 1 : 0);
}

void do_nop(int) {}

void do_bop(int) {
    auto& in = interpreter;
    in.bop_pos = dvi().tell() - 1;
    in.count0 = static_cast<std::int16_t>(read_unsigned(dvi(), 4));
    for (int i = 1; i < 10; ++i) read_unsigned(dvi(), 4);
    dvi_input.prev_bop = read_unsigned(dvi(), 4);
    in.w = in.x = in.y = in.z = 0;
    pos.h = pos.v = 0;
    pos.hh = pos.vv = 0;
    in.stack_depth = 0;
    fonts.cur_font = nullptr;
    in.page_shown = page_selected(in.count0);
}

void do_eop(int) {
    // Without a bop there is no page to return to for the next band.
    if (interpreter.bop_pos < 0) error_exit_with("EOP occurs before any BOP");
    end_of_page(interpreter.page_shown, interpreter.bop_pos);
}

void do_fnt(int command) {
    const std::int32_t k = read_unsigned(dvi(), width_in(command, dvi_op::fnt1));
    if (shown()) select_font(k);
}

void do_xxx(int command) {
    const auto k = static_cast<std::uint32_t>(read_unsigned(dvi(), width_in(command, dvi_op::xxx1)));
    // Stepping over the text reads it past at once, whatever its length.
    const std::int64_t after = std::int64_t{dvi().tell()} + k;
    dvi().seek_set(static_cast<std::int32_t>(after > INT32_MAX ? INT32_MAX : after));
}

void do_fnt_def(int command) {
    const std::int32_t k = read_unsigned(dvi(), width_in(command, dvi_op::fnt_def1));
    if (settings.use_postamble || font_defined(k)) {
        skip_font_def();
    } else {
        define_font(k);
    }
}

void do_pre(int) { error_exit_with("PRE occurs within file"); }
void do_post(int) { fatal_exit(); }
void do_post_post(int) { error_exit_with("POST_POST with no preceding POST"); }

[[noreturn]] void do_undefined(int command) { error_exit_with("%d is an undefined command", command); }

// The handler of every command byte but the common commands; each family of opcodes is
// one line.
constexpr std::array<handler, 256> command_table = [] {
    std::array<handler, 256> t{};
    const auto family = [&t](int first, int last, handler h) {
        for (int c = first; c <= last; ++c) t[c] = h;
    };
    family(0, 255, do_undefined);
    family(dvi_op::set1, dvi_op::set4, do_set);
    family(dvi_op::set_rule, dvi_op::set_rule, do_rule);
    family(dvi_op::put1, dvi_op::put4, do_put);
    family(dvi_op::put_rule, dvi_op::put_rule, do_rule);
    family(dvi_op::nop, dvi_op::nop, do_nop);
    family(dvi_op::bop, dvi_op::bop, do_bop);
    family(dvi_op::eop, dvi_op::eop, do_eop);
    family(dvi_op::fnt1, dvi_op::fnt4, do_fnt);
    family(dvi_op::xxx1, dvi_op::xxx4, do_xxx);
    family(dvi_op::fnt_def1, dvi_op::fnt_def4, do_fnt_def);
    family(dvi_op::pre, dvi_op::pre, do_pre);
    family(dvi_op::post, dvi_op::post, do_post);
    family(dvi_op::post_post, dvi_op::post_post, do_post_post);
    return t;
}();

// The position and the font as the common commands use them: in locals of the command
// loop while it runs them, and in pos and fonts whenever anything else can see them
// (every call out of the loop, and so every error, the eop and the key that follows it).
// The spacing registers w to z stay in interpreter: held in locals as well they crowd the
// processor's registers, and the loop runs slower.
struct registers {
    std::int32_t h, v;
    std::int32_t hh, vv;                     // 16-bit values, held wider so they need no packing
    std::uint32_t h_per_pixel, v_per_pixel;  // only read here
    font_entry* font;                        // the current font
};

#ifndef NDEBUG
// What pos and cur_font held when the loop last took the registers from them or gave them
// back. While the locals hold the position nothing else may write it: the loop would
// overwrite the change at its next call out.
registers mirrored{};

bool mirror_agrees() {
    return pos.h == mirrored.h && pos.v == mirrored.v && pos.hh == mirrored.hh && pos.vv == mirrored.vv &&
           fonts.cur_font == mirrored.font;
}
#endif

registers saved_registers() {
    const registers r{pos.h, pos.v, pos.hh, pos.vv, pos.h_per_pixel, pos.v_per_pixel, fonts.cur_font};
#ifndef NDEBUG
    mirrored = r;
#endif
    return r;
}

// Before every call out of the loop.
void save(const registers& r) {
    assert(mirror_agrees() && "the position was written while the command loop held it in locals");
    pos.h = r.h;
    pos.v = r.v;
    pos.hh = static_cast<std::int16_t>(r.hh);
    pos.vv = static_cast<std::int16_t>(r.vv);
#ifndef NDEBUG
    mirrored = saved_registers();
#endif
}

[[gnu::always_inline]] inline void right(registers& r, std::int32_t distance) {
    std::int16_t hh = 0;
    move_by(r.h, hh, distance, r.h_per_pixel);
    r.hh = hh;
}
[[gnu::always_inline]] inline void down(registers& r, std::int32_t distance) {
    std::int16_t vv = 0;
    move_by(r.v, vv, distance, r.v_per_pixel);
    r.vv = vv;
}

// The registers go to and from the calls below by value, so that the loop's stay in
// processor registers.
[[noreturn, gnu::noinline]] void fail_with(const registers r, const char* message) {
    save(r);
    error_exit_with("%s", message);
}

// A character's first use, with its checks and messages, and any character of a font
// before one is selected.
[[gnu::noinline]] registers set_char_first_time(const registers r, std::int32_t code) {
    save(r);
    set_char(static_cast<std::int16_t>(code), true);
    return saved_registers();
}

// A character of the current font set: drawn where it lies in the band, and h advanced
// by its width.
[[gnu::always_inline]] inline void set_char_from(registers& r, std::int32_t code) {
    const glyph_image* glyph = drawn_before(r.font, code);
    if (glyph == nullptr) {
        r = set_char_first_time(r, code);
        return;
    }
    draw_and_advance(*glyph, r.font->advance[code], r.h, r.hh, r.vv, r.h_per_pixel, true);
}

[[gnu::always_inline]] inline void push(registers& r) {
    auto& in = interpreter;
    if (in.stack_depth >= dvi_stack_size) fail_with(r, "stack overflow");
    in.dvi_stack[in.stack_depth] = {
        r.h, r.v, in.w, in.x, in.y, in.z, static_cast<std::int16_t>(r.hh), static_cast<std::int16_t>(r.vv)};
    ++in.stack_depth;
}

[[gnu::always_inline]] inline void pop(registers& r) {
    auto& in = interpreter;
    --in.stack_depth;
    if (in.stack_depth < 0) fail_with(r, "stack underflow");
    const auto& e = in.dvi_stack[in.stack_depth];
    r.hh = e.hh;
    r.vv = e.vv;
    r.h = e.h;
    r.v = e.v;
    in.w = e.w;
    in.x = e.x;
    in.y = e.y;
    in.z = e.z;
}

// A font selected by number, when the page is shown; an undefined one ends the program.
[[gnu::noinline]] registers select_font_by_number(const registers r, std::int32_t command) {
    save(r);
    select_font(command - dvi_op::fnt_num_0);
    return saved_registers();
}

// w1..w4, x1..x4, y1..y4, z1..z4: the spacing register takes the operand, then moves.
template <void (*move)(registers&, std::int32_t)>
[[gnu::always_inline]] inline void set_and_move(platform::stream& file, std::int32_t command, int first,
                                                std::int32_t& spacing, registers& r) {
    spacing = read_signed(file, width_in(command, first));
    move(r, spacing);
}

// Carries out one of the commands that make up most of a page (characters, moves, the
// spacing registers, push and pop, fonts by number) on the registers; false for any
// other command, which the table's handlers carry out.
[[gnu::always_inline]] inline bool run_common(platform::stream& file, std::int32_t command, registers& r) {
    if (command >= 0 && command <= dvi_op::set_char_127) {
        if (shown()) set_char_from(r, command);
        return true;
    }
    switch (command) {
        case dvi_op::push: push(r); return true;
        case dvi_op::pop: pop(r); return true;
        case dvi_op::right1:
        case dvi_op::right1 + 1:
        case dvi_op::right1 + 2:
        case dvi_op::right4: right(r, read_signed(file, width_in(command, dvi_op::right1))); return true;
        case dvi_op::w0: right(r, interpreter.w); return true;
        case dvi_op::w1:
        case dvi_op::w1 + 1:
        case dvi_op::w1 + 2:
        case dvi_op::w4: set_and_move<right>(file, command, dvi_op::w1, interpreter.w, r); return true;
        case dvi_op::x0: right(r, interpreter.x); return true;
        case dvi_op::x1:
        case dvi_op::x1 + 1:
        case dvi_op::x1 + 2:
        case dvi_op::x4: set_and_move<right>(file, command, dvi_op::x1, interpreter.x, r); return true;
        case dvi_op::down1:
        case dvi_op::down1 + 1:
        case dvi_op::down1 + 2:
        case dvi_op::down4: down(r, read_signed(file, width_in(command, dvi_op::down1))); return true;
        case dvi_op::y0: down(r, interpreter.y); return true;
        case dvi_op::y1:
        case dvi_op::y1 + 1:
        case dvi_op::y1 + 2:
        case dvi_op::y4: set_and_move<down>(file, command, dvi_op::y1, interpreter.y, r); return true;
        case dvi_op::z0: down(r, interpreter.z); return true;
        case dvi_op::z1:
        case dvi_op::z1 + 1:
        case dvi_op::z1 + 2:
        case dvi_op::z4: set_and_move<down>(file, command, dvi_op::z1, interpreter.z, r); return true;
        default: break;
    }
    if (command < dvi_op::fnt_num_0 || command > dvi_op::fnt_num_63) return false;
    if (shown()) r = select_font_by_number(r, command);
    return true;
}

// Any other command, or -1 at the end of the file, by its handler.
void run_by_table(std::int32_t command) {
    if (command >= 0 && command < static_cast<std::int32_t>(command_table.size())) {
        command_table[command](command);
    } else {
        do_undefined(command);  // -1: the end of the file
    }
}

}  // namespace

void do_command(std::int32_t command) {
    registers r = saved_registers();
    if (run_common(dvi(), command, r)) {
        save(r);
    } else {
        run_by_table(command);
    }
}

void command_loop() {
    platform::stream& file = dvi();
    registers r = saved_registers();
    for (;;) {
        const std::int32_t command = read_unsigned(file, 1);
        if (run_common(file, command, r)) continue;
        save(r);
        run_by_table(command);
        r = saved_registers();
    }
}
