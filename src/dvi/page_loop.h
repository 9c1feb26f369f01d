// Which pages are drawn, and the keys that move between their bands and pages.
#pragma once

#include <cstdint>

// A page is shown in three bands, 0 the top one, 1 the middle and 2 the bottom one.
inline constexpr std::int16_t band_count = 3;
inline constexpr std::int16_t section_rows = 300;  // bands overlap by 48 of the 348 rows

struct page_loop_state {
    std::int16_t section = 0;        // band being drawn, 0 to band_count - 1
    std::int32_t next_page_pos = 0;  // just after the current page's eop
    // In reverse order every jump back must land below the one before, so that a damaged
    // back pointer cannot send the reading round in a circle of pages never shown.
    std::int32_t reverse_floor = INT32_MAX;
    // The page's place in the file, for the machine's status: the reading moves one page
    // on or back at a time, so the bop of the page before tells which way it went.
    int place = 0;
    std::int32_t place_bop = -1;  // the bop of the page counted last; -1 before the first
};
extern page_loop_state page_loop;

// In reverse order the reading moves by pointers alone: each jump must land on a bop
// below the one before (the first below the postamble), or a damaged pointer would skip
// pages unseen or start on no page; otherwise the program ends with "Bad back pointer".
void jump_back_to(std::int32_t target);

bool in_page_list(std::int16_t page);
bool page_selected(std::int16_t count0);
std::uint16_t read_key();
void end_of_page(bool page_shown, std::int32_t bop_pos);
