// What the end-to-end tests of the terminal and window monitors share besides the process
// runner and the file readers (for what the tools they drive, tmux, Xvfb, xdotool and xwd,
// leave in files): a document of thick rules at known places, and one slow to draw.
#pragma once

#include <string>

#include "support/image_files.h"
#include "support/processes.h"

namespace test_support {

// A rule of the card's screen, in screen pixels: columns [left, right), rows [top, bottom).
struct screen_rule {
    int left, top, right, bottom;
};

// Two pages without fonts: page 1 holds page1_rule, page 2 page2_rule and then, when
// broken, an undefined command (250) that ends the program while page 2 is shown.
inline constexpr screen_rule page1_rule = {120, 120, 600, 168};
inline constexpr screen_rule page2_rule = {360, 216, 600, 264};
void write_rules_document(const std::string& path, bool broken_page2 = false);
// One page of one letter in the font, a 10-point font at magnification 1 (240 dpi).
void write_one_font_document(const std::string& path, const std::string& font_name);
// One page of `rules` rules, each filling every band: the page takes long to draw (about
// 60 us a rule on a 2.45 GHz machine).
void write_page_of_full_screen_rules(const std::string& path, int rules);

}  // namespace test_support
