/*
 * Runs the DVI command loop while adding up the pixels that its characters and rules could cover.
 * Each command is carried out first and charged afterwards, so the one that exceeds the budget is
 * still drawn before the program is ended. The total and the cached font costs live in a meter
 * local to the loop, so each run starts from zero.
 */
#include "fuzz/harness/drawing_meter.h"

#include <algorithm>

#include "common/byte_input.h"
#include "common/dvi_input.h"
#include "common/program.h"
#include "dvi/dvi_opcodes.h"
#include "dvi/interpreter.h"
#include "hercules/hercules.h"

namespace fuzz {

namespace {

constexpr std::int64_t screen_pixels = std::int64_t{screen_width} * screen_height;

bool sets_a_char(std::int32_t command) {
    return (command >= 0 && command <= dvi_op::set_char_127) ||
           (command >= dvi_op::set1 && command <= dvi_op::put4 && command != dvi_op::set_rule);
}

bool sets_a_rule(std::int32_t command) { return command == dvi_op::set_rule || command == dvi_op::put_rule; }

}  // namespace

std::int64_t drawing_meter::font_cost(const font_entry& font) {
    const auto known = font_costs_.find(&font);
    if (known != font_costs_.end()) return known->second;
    // The directory's sizes, unreduced: the larger ones.
    std::int64_t largest = 0;
    for (const char_entry& c : font.glyphs->chars) {
        if (c.raster_ref == no_raster) continue;
        // Each side is capped at the screen's: a 30 by 40 glyph costs 1200, and an oversized one
        // at most a full screen.
        largest = std::max(largest, std::int64_t{std::min<int>(c.width, screen_width)} *
                                        std::min<int>(c.height, screen_height));
    }
    font_costs_.emplace(&font, largest);
    return largest;
}

bool drawing_meter::charge(std::int32_t command) {
    if (!interpreter.page_shown) return false;
    if (sets_a_rule(command)) {
        spent_ += screen_pixels;
    } else if (sets_a_char(command) && fonts.cur_font != nullptr) {
        spent_ += font_cost(*fonts.cur_font);
    }
    return spent_ > drawing_budget;
}

void metered_command_loop() {
    drawing_meter meter;
    for (;;) {
        const std::int32_t command = read_unsigned(*dvi_input.dvi_file, 1);
        do_command(command);
        if (meter.charge(command)) fatal_exit();
    }
}

}  // namespace fuzz
