#include "dvi/interpreter.h"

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

constexpr int table_low_first = dvi_op::set1;     // 128 to 170
constexpr int table_high_first = dvi_op::fnt1;    // 235 to 249

constexpr handler low_table[] = {
    do_set, do_set, do_set, do_set, do_rule, do_put, do_put, do_put, do_put, do_rule, do_nop,
    do_bop, do_eop, do_push, do_pop, do_right, do_right, do_right, do_right, do_w0, do_w, do_w,
    do_w, do_w, do_x0, do_x, do_x, do_x, do_x, do_down, do_down, do_down, do_down, do_y0, do_y,
    do_y, do_y, do_y, do_z0, do_z, do_z, do_z, do_z};
constexpr handler high_table[] = {do_fnt, do_fnt, do_fnt, do_fnt, do_xxx, do_xxx, do_xxx,
                                  do_xxx, do_fnt_def, do_fnt_def, do_fnt_def, do_fnt_def,
                                  do_pre, do_post, do_post_post};
static_assert(std::size(low_table) + std::size(high_table) == 58);
static_assert(std::size(low_table) == dvi_op::z4 - table_low_first + 1);
static_assert(std::size(high_table) == dvi_op::post_post - table_high_first + 1);

}  // namespace

void do_command(std::int32_t command) {
    // Characters first: most commands of a page are set_char_0 to set_char_127.
    if (command >= 0 && command <= dvi_op::set_char_127) {
        if (shown()) set_char(static_cast<std::int16_t>(command), true);
    } else if (command >= table_low_first && command <= dvi_op::z4) {
        low_table[command - table_low_first](command);
    } else if (command >= table_high_first && command <= dvi_op::post_post) {
        high_table[command - table_high_first](command);
    } else if (command >= dvi_op::fnt_num_0 && command <= dvi_op::fnt_num_63) {
        if (shown()) select_font(command - dvi_op::fnt_num_0);
    } else {
        error_exit_with("%d is an undefined command", command);
    }
}

void command_loop() {
    for (;;) do_command(read_unsigned(dvi(), 1));
}
