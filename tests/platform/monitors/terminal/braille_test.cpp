/*
 * Compares the frames that encode_braille writes with goldens, byte for byte, cursor moves
 * included. Pictures are drawn as rows of text, turned into pixels by picture_of and fitted to a
 * place given in cells, each two dots wide and four high. The ratio of picture to dots decides
 * whether a case copies, shrinks or grows.
 */
#include "platform/monitors/terminal/braille.h"

#include <gtest/gtest.h>

#include "support/pictures.h"

using namespace test_support;

namespace {

using platform::frame_place;

struct braille_case {
    const char* what;
    std::vector<std::string> rows;
    frame_place place;
    std::string golden;
};

// Each cursor move starts a line and ESC shows as "^[", so a failing frame reads as a
// picture.
std::string readable(const std::string& frame) {
    std::string text;
    for (char c : frame) {
        if (c == '\x1b') {
            text += "\n^[";
        } else {
            text += c;
        }
    }
    return text;
}

// Column and row count from 1, and the pixel size stays zero because only cells matter here. The
// escape sequence puts the row first: cells_at(7, 3, 4, 2) starts its frame with "\x1b[3;7H".
frame_place cells_at(int column, int row, int columns, int rows) {
    return {column, row, columns, rows, 0, 0};
}

// The "F" doubled in both directions; shrunk by two it must come back as the 8x8 "F".
std::vector<std::string> doubled(const std::vector<std::string>& rows) {
    std::vector<std::string> result;
    for (const std::string& row : rows) {
        std::string wide;
        for (char c : row) wide.append(2, c);
        result.push_back(wide);
        result.push_back(wide);
    }
    return result;
}

// On 4x2 cells, which are 8x8 dots, each pixel is one dot. The blank last row is why the lower
// left cell is ⠿ and not ⣿.
const std::vector<std::string> letter_f = {
    "########", "##......", "##......", "######..", "##......", "##......", "##......", "........",
};

// In the thin-line case 12x24 pixels go onto 4x8 dots. Column 7 falls in dot column 7 / 3 = 2, the
// left half of the second cell, and row 13 in dot row 4, the top of the lower cells.
const braille_case braille_cases[] = {
    {"one dot per pixel", letter_f, cells_at(1, 1, 4, 2),
     "\x1b[1;1H⣿⣉⣉⠉"
     "\x1b[2;1H⠿   "},
    {"placed away from the corner", letter_f, cells_at(7, 3, 4, 2),
     "\x1b[3;7H⣿⣉⣉⠉"
     "\x1b[4;7H⠿   "},
    {"shrunk by two", doubled(letter_f), cells_at(1, 1, 4, 2),
     "\x1b[1;1H⣿⣉⣉⠉"
     "\x1b[2;1H⠿   "},
    {"grown by two",
     {"####", "#...", "###.", "#..."},
     cells_at(1, 1, 4, 2),
     "\x1b[1;1H⣿⠛⠛⠛"
     "\x1b[2;1H⣿⠛⠛ "},
    // One-pixel lines shrunk threefold: the column at x 7 and the row at y 13 stay lit.
    {"thin lines survive shrinking",
     {".......#....", ".......#....", ".......#....", ".......#....", ".......#....", ".......#....",
      ".......#....", ".......#....", ".......#....", ".......#....", ".......#....", ".......#....",
      ".......#....", "############", ".......#....", ".......#....", ".......#....", ".......#....",
      ".......#....", ".......#....", ".......#....", ".......#....", ".......#....", ".......#...."},
     cells_at(1, 1, 2, 2),
     "\x1b[1;1H ⡇"
     "\x1b[2;1H⠉⡏"},
};

TEST(Braille, cells_match_goldens) {
    for (const braille_case& c : braille_cases) {
        std::string out;
        platform::dot_grid grid;
        platform::encode_braille(picture_of(c.rows), c.place, grid, out);
        // The raw bytes are compared; readable only shapes the failure message.
        EXPECT_EQ(out, c.golden) << c.what << "\ngot:" << readable(out) << "\nwanted:" << readable(c.golden);
    }
}

TEST(Braille, appends_to_what_the_frame_holds) {
    // The encoder must add to the buffer without clearing it, so that earlier output of the same
    // frame survives.
    std::string out = "before";
    platform::dot_grid grid;
    platform::encode_braille(picture_of({"##", "##", "##", "##"}), cells_at(1, 1, 1, 1), grid, out);
    EXPECT_EQ(out, "before\x1b[1;1H⣿");
}

}  // namespace
