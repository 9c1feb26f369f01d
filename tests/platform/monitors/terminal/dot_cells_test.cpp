// Braille and octant frames of a real band, and the octants' characters.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/monitors/terminal/braille.h"
#include "platform/monitors/terminal/dot_cells.h"
#include "platform/monitors/terminal/octant.h"
#include "support/image_files.h"
#include "support/pictures.h"
#include "support/processes.h"

using namespace test_support;

namespace {

using platform::frame_place;

// The frame as lines of characters: each cursor move starts a line.
std::string as_lines(const std::string& frame) {
    std::string text;
    for (std::size_t at = 0; at < frame.size();) {
        if (frame[at] == '\x1b') {
            at = frame.find('H', at) + 1;
            if (!text.empty()) text += '\n';
            continue;
        }
        text += frame[at++];
    }
    return text + '\n';
}

// The top band of the first page of pages.tex, on a 200x60 terminal.
TEST(DotCells, real_band_at_200_by_60_matches_its_golden) {
    const auto band = read_pbm(file_bytes(source_path("tests/fixtures/expected/pages-1-top.pbm")));
    ASSERT_TRUE(band);
    const frame_place place = platform::fit_dot_cells({200, 60, 0, 0});
    platform::dot_grid grid;
    const struct {
        const char* golden;
        void (*encode)(const platform::picture&, const frame_place&, platform::dot_grid&, std::string&);
    } outputs[] = {
        {"tests/fixtures/expected/pages-1-top-braille-200x60.txt", platform::encode_braille},
        {"tests/fixtures/expected/pages-1-top-octant-200x60.txt", platform::encode_octant},
    };
    for (const auto& output : outputs) {
        std::string frame;
        output.encode(*band, place, grid, frame);
        const std::string got = as_lines(frame);
        const std::string wanted = read_file(source_path(output.golden));
        EXPECT_EQ(got, wanted) << output.golden << "\ngot:\n" << got << "\nwanted:\n" << wanted;
    }
}

TEST(DotCells, each_octant_pattern_has_its_own_character_and_the_classic_ones_are_kept) {
    std::set<char32_t> characters;
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        const char32_t c = platform::octant_character(pattern);
        characters.insert(c);
        const bool older = c == U' ' || (c >= 0x2580 && c <= 0x259F) || (c >= 0x1FB00 && c <= 0x1FBFF) ||
                           (c >= 0x1CEA0 && c <= 0x1CEAF);
        EXPECT_TRUE(older || (c >= 0x1CD00 && c <= 0x1CDE5))
            << std::hex << pattern << " gives U+" << unsigned(c);
    }
    EXPECT_EQ(characters.size(), 256u);
    // Bits by octant: 1 2 / 3 4 / 5 6 / 7 8, octant n in bit n - 1.
    const struct {
        unsigned pattern;
        char32_t character;
    } classic[] = {
        {0x00, U' '},    {0xFF, 0x2588}, {0x0F, 0x2580},  {0xF0, 0x2584}, {0x55, 0x258C},
        {0xAA, 0x2590},  {0x05, 0x2598}, {0x0A, 0x259D},  {0x50, 0x2596}, {0xA0, 0x2597},
        {0xA5, 0x259A},  {0x5A, 0x259E}, {0x04, 0x1CD00},  // BLOCK OCTANT-3, the first of the block
        {0x06, 0x1CD01},                                   // BLOCK OCTANT-23
        {0x15, 0x1CD0D},  // BLOCK OCTANT-135, after the middle left quarter block took 35
        {0xFE, 0x1CDE5},  // BLOCK OCTANT-2345678, the last
    };
    for (const auto& c : classic)
        EXPECT_EQ(platform::octant_character(c.pattern), c.character) << std::hex << c.pattern;
}

TEST(DotCells, octant_cells_show_their_patterns) {
    // 2x4 pixels a cell, one to one: the left half lit, then the upper quarter.
    std::string out;
    platform::dot_grid grid;
    platform::encode_octant(picture_of({"#.##", "#...", "#...", "#..."}), {3, 2, 2, 1, 0, 0}, grid, out);
    EXPECT_EQ(out, "\x1b[2;3H\u258C\U0001FB82");
}

}  // namespace
