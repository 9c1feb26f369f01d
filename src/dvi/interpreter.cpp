#include "dvi/interpreter.h"

#include <array>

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

void do_push(int) {
    auto& in = interpreter;
    if (in.stack_depth >= dvi_stack_size) error_exit_with("stack overflow");
    in.dvi_stack[in.stack_depth] = {pos.h, pos.v, in.w, in.x, in.y, in.z, pos.hh, pos.vv};
    ++in.stack_depth;
}

void do_pop(int) {
    auto& in = interpreter;
    --in.stack_depth;
    if (in.stack_depth < 0) error_exit_with("stack underflow");
    const auto& e = in.dvi_stack[in.stack_depth];
    pos.hh = e.hh;
    pos.vv = e.vv;
    pos.h = e.h;
    pos.v = e.v;
    in.w = e.w;
    in.x = e.x;
    in.y = e.y;
    in.z = e.z;
}

void do_right(int command) { move_right(read_signed(dvi(), width_in(command, dvi_op::right1))); }
void do_down(int command) { move_down(read_signed(dvi(), width_in(command, dvi_op::down1))); }

// w0, x0, y0, z0: a move by the register's value.
template <std::int32_t interpreter_state::*reg, void (*move)(std::int32_t)>
void do_spacing(int) {
    move(interpreter.*reg);
}

// w1 to z4: the register takes the operand, then the move is made.
template <std::int32_t interpreter_state::*reg, void (*move)(std::int32_t), int first>
void do_set_spacing(int command) {
    interpreter.*reg = read_signed(dvi(), width_in(command, first));
    move(interpreter.*reg);
}

using is = interpreter_state;
constexpr handler do_w0 = do_spacing<&is::w, move_right>;
constexpr handler do_w = do_set_spacing<&is::w, move_right, dvi_op::w1>;
constexpr handler do_x0 = do_spacing<&is::x, move_right>;
constexpr handler do_x = do_set_spacing<&is::x, move_right, dvi_op::x1>;
constexpr handler do_y0 = do_spacing<&is::y, move_down>;
constexpr handler do_y = do_set_spacing<&is::y, move_down, dvi_op::y1>;
constexpr handler do_z0 = do_spacing<&is::z, move_down>;
constexpr handler do_z = do_set_spacing<&is::z, move_down, dvi_op::z1>;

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

void do_char(int command) {
    if (shown()) set_char(static_cast<std::int16_t>(command), true);
}

void do_fnt_num(int command) {
    if (shown()) select_font(command - dvi_op::fnt_num_0);
}

[[noreturn]] void do_undefined(int command) { error_exit_with("%d is an undefined command", command); }

// Every command byte's handler; each family of opcodes is one line.
constexpr std::array<handler, 256> command_table = [] {
    std::array<handler, 256> t{};
    const auto family = [&t](int first, int last, handler h) {
        for (int c = first; c <= last; ++c) t[c] = h;
    };
    family(0, 255, do_undefined);
    family(0, dvi_op::set_char_127, do_char);
    family(dvi_op::set1, dvi_op::set4, do_set);
    family(dvi_op::set_rule, dvi_op::set_rule, do_rule);
    family(dvi_op::put1, dvi_op::put4, do_put);
    family(dvi_op::put_rule, dvi_op::put_rule, do_rule);
    family(dvi_op::nop, dvi_op::nop, do_nop);
    family(dvi_op::bop, dvi_op::bop, do_bop);
    family(dvi_op::eop, dvi_op::eop, do_eop);
    family(dvi_op::push, dvi_op::push, do_push);
    family(dvi_op::pop, dvi_op::pop, do_pop);
    family(dvi_op::right1, dvi_op::right4, do_right);
    family(dvi_op::w0, dvi_op::w0, do_w0);
    family(dvi_op::w1, dvi_op::w4, do_w);
    family(dvi_op::x0, dvi_op::x0, do_x0);
    family(dvi_op::x1, dvi_op::x4, do_x);
    family(dvi_op::down1, dvi_op::down4, do_down);
    family(dvi_op::y0, dvi_op::y0, do_y0);
    family(dvi_op::y1, dvi_op::y4, do_y);
    family(dvi_op::z0, dvi_op::z0, do_z0);
    family(dvi_op::z1, dvi_op::z4, do_z);
    family(dvi_op::fnt_num_0, dvi_op::fnt_num_63, do_fnt_num);
    family(dvi_op::fnt1, dvi_op::fnt4, do_fnt);
    family(dvi_op::xxx1, dvi_op::xxx4, do_xxx);
    family(dvi_op::fnt_def1, dvi_op::fnt_def4, do_fnt_def);
    family(dvi_op::pre, dvi_op::pre, do_pre);
    family(dvi_op::post, dvi_op::post, do_post);
    family(dvi_op::post_post, dvi_op::post_post, do_post_post);
    return t;
}();

}  // namespace

void do_command(std::int32_t command) {
    // Characters first: most commands of a page are set_char_0 to set_char_127.
    if (command >= 0 && command <= dvi_op::set_char_127) {
        if (shown()) set_char(static_cast<std::int16_t>(command), true);
    } else if (command >= 0 && command < static_cast<std::int32_t>(command_table.size())) {
        command_table[command](command);
    } else {
        do_undefined(command);  // -1: the end of the file
    }
}

void command_loop() {
    for (;;) do_command(read_unsigned(dvi(), 1));
}
