#include "dvi/page_loop.h"

#include "common/byte_input.h"
#include "common/dvi_input.h"
#include "common/position.h"
#include "common/program.h"
#include "common/settings.h"
#include "dvi/dvi_opcodes.h"
#include "dvi/interpreter.h"
#include "hercules/hercules.h"
#include "platform/keys.h"
#include "platform/machine.h"

page_loop_state page_loop;

namespace {

void show_section(std::int16_t section, std::int32_t bop_pos) {
    page_loop.section = section;
    pos.view_top = static_cast<std::int16_t>(section_rows * section);
    dvi().seek_set(bop_pos);
}

void leave_page(std::int32_t target) {
    page_loop.section = 0;
    pos.view_top = 0;
    dvi().seek_set(target);
}

// The band above; above the top band lies the bottom one.
std::int16_t band_above(std::int16_t band) {
    return static_cast<std::int16_t>((band + band_count - 1) % band_count);
}

// Acts on one key after the band `drawn` was shown; returns whether it only redraws the
// current page (an arrow), which in reverse order must not pass on to the preceding page.
bool act_on_key(std::uint16_t k, std::int16_t drawn, std::int32_t bop_pos) {
    switch (k) {
        case platform::key::enter: leave_page(page_loop.next_page_pos); return false;
        case platform::key::backspace:
            leave_page(dvi_input.prev_bop > 0 ? dvi_input.prev_bop : bop_pos);
            return false;
        case platform::key::up: show_section(band_above(drawn), bop_pos); return true;
        case platform::key::right:  // the same band, shifted
            pos.view_left =
                static_cast<std::uint16_t>(static_cast<double>(settings.h_shift) * pixels_per_inch_across);
            show_section(drawn, bop_pos);
            return true;
        case platform::key::left:  // the same band, unshifted
            pos.view_left = 0;
            show_section(drawn, bop_pos);
            return true;
        case platform::key::q:
        case platform::key::Q: fatal_exit();
        default: return false;  // Space, Down and every other key: the next band or page
    }
}

void go_back_in_reverse() {
    const std::int32_t target = dvi_input.prev_bop;
    if (target == no_preceding_page) fatal_exit();  // the first page of the file has been left
    jump_back_to(target);
}

// Every page read ends here, shown or not, so each step of the reading is counted.
void count_place(std::int32_t bop_pos) {
    auto& p = page_loop;
    if (p.place_bop < 0) {
        p.place = settings.reverse ? dvi_input.total_pages : 1;
    } else if (bop_pos > p.place_bop) {
        ++p.place;
    } else if (bop_pos < p.place_bop) {
        --p.place;
    }
    p.place_bop = bop_pos;
}

// Tells the machine which band of which page it shows, for a status display of its own.
void show_view(std::int16_t drawn_section) {
    platform::machine().show_view({settings.dvi_name, interpreter.count0, drawn_section + 1,
                                   pos.view_left != 0, page_loop.place, dvi_input.total_pages});
}

}  // namespace

void jump_back_to(std::int32_t target) {
    bool on_bop = target >= 0 && target < page_loop.reverse_floor;
    if (on_bop) {
        dvi().seek_set(target);
        on_bop = read_unsigned(dvi(), 1) == dvi_op::bop;
    }
    if (!on_bop) {
        error_exit_with("Bad back pointer %d in DVI file: it does not lead to an earlier page", target);
    }
    page_loop.reverse_floor = target;
    dvi().seek_set(target);
}

bool in_page_list(std::int16_t page) {
    for (int i = 0; i < settings.page_count; ++i) {
        if (settings.page_list[i] == page) return true;
    }
    return false;
}

bool page_selected(std::int16_t count0) {
    return in_page_list(count0) || (settings.first_page <= count0 && count0 <= settings.last_page);
}

std::uint16_t read_key() { return platform::machine().read_key_code(); }

void end_of_page(bool page_shown, std::int32_t bop_pos) {
    bool redraw = false;
    count_place(bop_pos);
    if (!page_shown) {
        page_loop.section = 0;
    } else {
        const std::int16_t drawn = page_loop.section;
        page_loop.next_page_pos = dvi().tell();
        ++page_loop.section;
        if (page_loop.section < band_count) {
            show_section(page_loop.section, bop_pos);
        } else {
            page_loop.section = 0;
            pos.view_top = 0;
        }
        if (settings.bell) platform::machine().write_out(std::string_view(&bell_char, 1));
        show_view(drawn);
        redraw = act_on_key(read_key(), drawn, bop_pos);
        herc_clear();
    }
    if (page_loop.section != 0 || !settings.reverse || redraw) return;
    go_back_in_reverse();
}
