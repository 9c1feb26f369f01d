// A bound on the drawing one fuzz input may ask for. Every other piece of work of a run
// grows with the length of the file and the number of keys, but a single character or
// rule can cover the screen, so a few kilobytes of them would take minutes to plot and
// look like a hang. The meter charges each drawing command with the most it can plot;
// the run ends, as q would end it, once the budget is spent. Commands that draw nothing
// are not charged, so that a loop that makes no progress still shows as a hang.
#pragma once

#include <cstdint>
#include <map>

#include "pk/font_table.h"

namespace fuzz {

// Pixels a run may plot: about two seconds under the sanitizers.
inline constexpr std::int64_t drawing_budget = 100'000'000;

class drawing_meter {
public:
    // Charges the command just carried out; true once the budget is spent.
    bool charge(std::int32_t command);

private:
    std::int64_t font_cost(const font_entry& font);

    std::int64_t spent_ = 0;
    std::map<const font_entry*, std::int64_t> font_costs_;  // the largest glyph of each font
};

// The command loop of the program, with the drawing metered.
[[noreturn]] void metered_command_loop();

}  // namespace fuzz
