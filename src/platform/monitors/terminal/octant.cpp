#include "platform/monitors/terminal/octant.h"

#include <algorithm>

#include "platform/monitors/terminal/dot_cells.h"

namespace platform {

namespace {

struct older_character {
    unsigned pattern;
    char32_t code;
};

// Patterns that had characters before the octants came, and so have none among them:
// the block elements, four blocks of Symbols for Legacy Computing and the four single
// octants of its supplement.
constexpr older_character older_characters[] = {
    {0x00, U' '},    {0xFF, 0x2588},  // full block
    {0x0F, 0x2580},                   // upper half
    {0xF0, 0x2584},                   // lower half
    {0x55, 0x258C},                   // left half
    {0xAA, 0x2590},                   // right half
    {0x05, 0x2598},                   // quadrant upper left
    {0x0A, 0x259D},                   // quadrant upper right
    {0x50, 0x2596},                   // quadrant lower left
    {0xA0, 0x2597},                   // quadrant lower right
    {0xA5, 0x259A},                   // quadrant upper left and lower right
    {0x5A, 0x259E},                   // quadrant upper right and lower left
    {0x5F, 0x259B},                   // quadrant upper left and upper right and lower left
    {0xAF, 0x259C},                   // quadrant upper left and upper right and lower right
    {0xF5, 0x2599},                   // quadrant upper left and lower left and lower right
    {0xFA, 0x259F},                   // quadrant upper right and lower left and lower right
    {0xC0, 0x2582},                   // lower one quarter block
    {0xFC, 0x2586},                   // lower three quarters block
    {0x03, 0x1FB82},                  // upper one quarter block
    {0x3F, 0x1FB85},                  // upper three quarters block
    {0x14, 0x1FBE6},                  // middle left one quarter block
    {0x28, 0x1FBE7},                  // middle right one quarter block
    {0x01, 0x1CEA8},                  // left half upper one quarter block
    {0x02, 0x1CEAB},                  // right half upper one quarter block
    {0x40, 0x1CEA3},                  // left half lower one quarter block
    {0x80, 0x1CEA0},                  // right half lower one quarter block
};

constexpr char32_t first_octant = 0x1CD00;

// The octants take the other patterns in increasing order from U+1CD00.
constexpr std::array<char32_t, 256> octant_characters = [] {
    std::array<char32_t, 256> codes{};
    char32_t next = first_octant;
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        const auto older = std::find_if(std::begin(older_characters), std::end(older_characters),
                                        [&](const older_character& c) { return c.pattern == pattern; });
        codes[pattern] = older != std::end(older_characters) ? older->code : next++;
    }
    return codes;
}();
static_assert(octant_characters[0xFE] == 0x1CDE5, "the octants end at U+1CDE5");

constexpr dot_cell_font octant_font = [] {
    dot_cell_font font{};
    font.dot_bit = {{{0, 1}, {2, 3}, {4, 5}, {6, 7}}};
    for (unsigned pattern = 0; pattern < 256; ++pattern)
        font.glyphs[pattern] = utf8_glyph(octant_characters[pattern]);
    // Solid blocks weigh more than dots: a slightly higher threshold keeps letters open.
    font.threshold_tenths = 4;
    return font;
}();

}  // namespace

char32_t octant_character(unsigned pattern) { return octant_characters[pattern & 0xFF]; }

void encode_octant(const picture& shown, const frame_place& place, dot_grid& grid, std::string& out) {
    encode_dot_cells(shown, place, octant_font, grid, out);
}

}  // namespace platform
