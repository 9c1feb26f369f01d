/*
 * Builds small DVI documents in memory and writes them to a path in one binary write. Each writer
 * emits preamble, pages and postamble in that order through one dvi_writer, whose bytes grow as it
 * goes. Rules given in screen pixels become scaled points on the way.
 */
#include "e2e/monitor_tools.h"

#include <fstream>

#include "support/dvi_writer.h"

namespace test_support {

namespace {

// TeX's units: scaled points, 72.27 points an inch; the screen has 120 pixels an inch
// across and 72 down, and its row 72 is the page's top edge.
constexpr double sp_per_inch = 72.27 * 65536;
constexpr int screen_rows_above_page = 72;

std::int32_t across(int pixels) { return static_cast<std::int32_t>(pixels * sp_per_inch / 120); }
std::int32_t down(int rows) { return static_cast<std::int32_t>(rows * sp_per_inch / 72); }

// A DVI rule's reference point is its lower left corner, so the position moves to the rule's
// bottom and the height reaches up from there: page1_rule, rows 120 to 168, stands 96 rows (4/3
// inch) below the page's top and is 48 rows high.
void draw(dvi_writer& dvi, const screen_rule& rule) {
    dvi.push();
    dvi.down(down(rule.bottom - screen_rows_above_page)).right(across(rule.left));
    dvi.put_rule(down(rule.bottom - rule.top), across(rule.right - rule.left));
    dvi.pop();
}

void save(const dvi_writer& dvi, const std::string& path) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(dvi.bytes.data()),
               static_cast<std::streamsize>(dvi.bytes.size()));
}

}  // namespace

void write_rules_document(const std::string& path, bool broken_page2) {
    dvi_writer dvi;
    dvi.pre();
    dvi.bop(1);
    draw(dvi, page1_rule);
    dvi.eop();
    dvi.bop(2);
    draw(dvi, page2_rule);
    if (broken_page2) dvi.op(250);
    dvi.eop();
    dvi.post();
    save(dvi, path);
}

void write_one_font_document(const std::string& path, const std::string& font_name) {
    dvi_writer dvi;
    dvi.pre();
    dvi.define(font10(0, font_name));
    dvi.bop(1);
    dvi.fnt_num(0).set_char('A');
    dvi.eop();
    dvi.post();
    save(dvi, path);
}

void write_page_of_full_screen_rules(const std::string& path, int rules) {
    dvi_writer dvi;
    dvi.pre();
    dvi.bop(1);
    dvi.down(40'000'000);  // about 600 points: the rules reach up over the whole band
    // Nine bytes a rule: one opcode and two four-byte sizes.
    dvi.bytes.reserve(dvi.bytes.size() + 9 * static_cast<std::size_t>(rules) + 100);
    for (int i = 0; i < rules; ++i) dvi.put_rule(1 << 30, 1 << 30);
    dvi.eop();
    dvi.post();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(dvi.bytes.data()),
               static_cast<std::streamsize>(dvi.bytes.size()));
}

}  // namespace test_support
