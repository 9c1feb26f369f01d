/*
 * Checks how PK files are kept open in pk_files, whose table the tests fill to 20 entries and then
 * push one further. define_fonts gives each font a file of its own and so opens it; activate
 * switches between fonts, which raises the use counts; the tests then read counts, stream
 * positions and the list of opened names. The counts decide which file closes for a 21st: the
 * lowest count goes, and among equals the lowest entry. The last tests make a definition fail,
 * through a refused name, a missing file or a broken link, and check status and message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/dvi_input.h"
#include "common/program.h"
#include "common/settings.h"
#include "pk/font_definition.h"
#include "pk/font_table.h"
#include "pk/glyph_raster.h"
#include "pk/open_font_files.h"
#include "pk/pk_test_fonts.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

// Each font's file holds one glyph, character 1, whose rows tell the fonts apart.
std::vector<std::uint8_t> file_of_font(int n) {
    // The star of the first row stands in column n % 8 and the second row is full for odd n, so
    // font 1 gives ".*......" and font 21 ".....*..", both over "********". Fonts 8 apart, such as
    // 1 and 9, look alike.
    std::string row(8, '.');
    row[static_cast<std::size_t>(n % 8)] = '*';
    return pk_font({glyph_char(1, {row, std::string(8, n % 2 ? '*' : '.')}, 14)});
}

// Font n is at index n - 1 of the result and, on a new machine with up to 20 fonts, in table entry
// n counted from 1. The font defined last is left active.
std::vector<font_entry*> define_fonts(test_machine& m, int count) {
    std::vector<font_entry*> defined;
    for (int n = 1; n <= count; ++n) {
        defined.push_back(&define_test_font(m, n, "f" + std::to_string(n), file_of_font(n)));
    }
    return defined;
}

// Finds the entry by comparing stream pointers and counts it from 1, so that 0 can mean none. A
// closed font has a null pk_stream; the null test keeps it from matching an entry without a
// stream.
int entry_of(const font_entry& f) {
    for (int i = 0; i < pk_files.open_font_count; ++i) {
        if (f.pk_stream != nullptr && pk_files.open_font_table[i].stream.get() == f.pk_stream) {
            return i + 1;
        }
    }
    return 0;
}

// open_pk_file takes its font from fonts.cur_font, so that has to be set first.
void activate(font_entry* f) {
    fonts.cur_font = f;
    open_pk_file();
}

TEST(OpenFontFiles, TheActiveFontsFileIsLeftAsItIs) {
    test_machine m;
    font_entry& f = define_test_font(m, 1, "same", file_of_font(1));
    // Position 5 serves as a mark: a file reopened or rewound would stand at 0.
    pk_files.pk_stream->seek_set(5);
    open_pk_file();
    EXPECT_EQ(pk_files.pk_stream->tell(), 5);
    EXPECT_EQ(pk_files.open_font_table[0].use_count, 1);
    EXPECT_EQ(pk_files.pk_font, &f);
    EXPECT_EQ(m.recording.opened.size(), 1u);
}

TEST(OpenFontFiles, AFileMadeActiveAgainCountsOnceMoreAndStandsAtItsStart) {
    test_machine m;
    const auto f = define_fonts(m, 2);
    font_entry* a = f[1];  // active, as the font defined last
    font_entry* b = f[0];
    // a is active already, so this call leaves its count at 1; the next call for b and the later
    // one for a each bring a count from 1 to 2.
    activate(a);
    activate(b);
    pk_files.pk_stream->seek_set(3);
    activate(a);
    EXPECT_EQ(pk_files.open_font_table[1].use_count, 2);
    EXPECT_EQ(pk_files.open_font_table[0].use_count, 2);
    EXPECT_EQ(pk_files.pk_stream, a->pk_stream);
    EXPECT_EQ(pk_files.pk_stream->tell(), 0);
    // b was left at position 3, so finding it at 0 shows that the switch rewinds.
    activate(b);
    EXPECT_EQ(pk_files.pk_stream->tell(), 0);
    EXPECT_EQ(m.recording.opened.size(), 2u);  // nothing reopened
}

TEST(OpenFontFiles, TwentyFilesStayOpenAndTheTwentyFirstTakesTheFirstEntry) {
    test_machine m;
    const auto f = define_fonts(m, 20);
    EXPECT_EQ(pk_files.open_font_count, 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(entry_of(*f[static_cast<std::size_t>(i)]), i + 1);
        EXPECT_EQ(pk_files.open_font_table[static_cast<std::size_t>(i)].use_count, 1);
    }
    font_entry& last = define_test_font(m, 21, "f21", file_of_font(21));
    EXPECT_EQ(pk_files.open_font_count, 20);
    EXPECT_EQ(f[0]->pk_stream, nullptr);
    EXPECT_EQ(entry_of(last), 1);
    EXPECT_EQ(pk_files.open_font_table[0].use_count, 1);
    EXPECT_EQ(pk_files.pk_font, &last);
    EXPECT_EQ(last.glyphs->chars[1].width, 8);  // its directory was read from the new file
}

TEST(OpenFontFiles, TheFileMadeActiveFewestTimesIsClosedFirst) {
    test_machine m;
    const auto f = define_fonts(m, 20);
    // Entry 4 gets its turn between the two of entry 5, since a repeated call for the active font
    // would not count.
    for (int i : {0, 1, 2, 4, 3, 4}) activate(f[static_cast<std::size_t>(i)]);
    // Counts now: 2, 2, 2, 2, 3, then 1 for entries 6 to 20: entry 6 goes.
    define_test_font(m, 21, "f21", file_of_font(21));
    EXPECT_EQ(f[5]->pk_stream, nullptr);
    EXPECT_EQ(entry_of(*fonts.cur_font), 6);
    for (int i : {0, 1, 2, 3, 4, 6, 19}) EXPECT_NE(f[static_cast<std::size_t>(i)]->pk_stream, nullptr);
}

TEST(OpenFontFiles, TheActiveFileCanBeTheOneClosed) {
    test_machine m;
    const auto f = define_fonts(m, 20);
    // Each call here changes the active font and so counts: two rounds lift entries 1 to 19 from 1
    // to 3, and the single call after them lifts entry 20 from 1 to 2.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 19; ++i) activate(f[static_cast<std::size_t>(i)]);
    }
    activate(f[19]);
    // Entries 1 to 19 count 3; entry 20 counts 2 and is the active one.
    ASSERT_EQ(pk_files.open_font_table[19].use_count, 2);
    ASSERT_EQ(pk_files.open_font_table[0].use_count, 3);
    font_entry& next = define_test_font(m, 21, "f21", file_of_font(21));
    EXPECT_EQ(f[19]->pk_stream, nullptr);
    EXPECT_EQ(pk_files.pk_font, &next);
    EXPECT_EQ(pk_files.pk_stream, next.pk_stream);
    EXPECT_EQ(entry_of(next), 20);
    EXPECT_EQ(pk_files.open_font_table[19].use_count, 1);
}

TEST(OpenFontFiles, AClosedFontIsReopenedWhenOneOfItsGlyphsIsNeeded) {
    test_machine m;
    // Has to come before the fonts are defined: pk_path_of picks the directory, here 120, from
    // this setting.
    settings.revamp_on = false;
    const auto f = define_fonts(m, 21);
    ASSERT_EQ(f[0]->pk_stream, nullptr);
    m.recording.opened.clear();
    // Only cur_font changes, without open_pk_file, so that load_glyph itself has to get the file
    // back.
    fonts.cur_font = f[0];
    char_entry& glyph = f[0]->glyphs->chars[1];
    ASSERT_NE(load_glyph(glyph), nullptr);
    EXPECT_EQ(m.recording.opened, std::vector<std::string>{pk_path_of("f1")});
    EXPECT_EQ(entry_of(*f[0]), 1);  // all counts are 1 again: the lowest entry goes
    EXPECT_EQ(f[20]->pk_stream, nullptr);
    EXPECT_EQ(pk_files.open_font_table[0].use_count, 1);
    EXPECT_EQ(glyph_rows(glyph.raster, 8, 2), (std::vector<std::string>{".*......", "********"}));
}

// The DVI file names the fonts; its names must not lead out of the font directory.
TEST(OpenFontFiles, FontNamesWithADirectoryOrDriveAreNotOpened) {
    for (const std::string name : {"../secret", "sub/cmr10", "sub\\cmr10", "c:cmr10", "x:"}) {
        test_machine m;
        const std::string path = pk_path_of(name);
        // The file is served under the very path the message names, so the failure comes from the
        // name and not from a missing file.
        m.input.files[path] = file_of_font(1);
        const int status = m.run_to_end([&] {
            dvi_input.dvi_file = platform::memory_stream(fnt_def_rest(0, ten_points, ten_points, "", name));
            define_font(1);
        });
        EXPECT_EQ(status, 1) << name;
        EXPECT_EQ(m.recording.err, nameless_error_text("PK file " + path + " could not be opened")) << name;
        EXPECT_TRUE(m.recording.opened.empty()) << name;
    }
}

// The file is asked for by its name as it stands; the message shows the name's controls as
// '?', so that a line feed in it cannot forge a line of its own.
TEST(OpenFontFiles, ControlsInANameShowAsQuestionMarksInItsMessage) {
    test_machine m;
    const std::string name = "cm\nr10\t\x1b";
    const int status = m.run_to_end([&] {
        dvi_input.dvi_file = platform::memory_stream(fnt_def_rest(0, ten_points, ten_points, "", name));
        define_font(3);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(m.recording.err, nameless_error_text("PK file d:\\tex\\fonts\\pk\\240\\cm?r10??.pk could not be opened"));
    // No file is served, yet the name is recorded: opened lists what was asked for, here with its
    // controls unchanged.
    EXPECT_EQ(m.recording.opened, std::vector<std::string>{pk_path_of(name)});
}

TEST(OpenFontFiles, AnOpenFileOfNoFontIsReported) {
    test_machine m;
    const auto f = define_fonts(m, 20);
    // Kept before the link is cut, because the message identifies the stream by its address.
    const platform::stream* orphan = f[0]->pk_stream;
    f[0]->pk_stream = nullptr;  // breaks the link between entry 1 and its font
    // All counts are 1, so entry 1 is picked for closing, and the search for the font that owns
    // its stream finds none.
    const int status = m.run_to_end([&] { define_test_font(m, 21, "f21", file_of_font(21)); });
    EXPECT_EQ(status, 1);
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(orphan));
    EXPECT_EQ(m.recording.err,
              nameless_error_text(format_text("Open file %x not in font entry list.\n", id)));
}

TEST(OpenFontFiles, AFileThatCannotBeOpenedEndsTheProgram) {
    test_machine m;
    const int status = m.run_to_end([&] {
        dvi_input.dvi_file = platform::memory_stream(fnt_def_rest(0, ten_points, ten_points, "", "cmr10"));
        define_font(3);
    });
    EXPECT_EQ(status, 1);
    // The path is spelled out instead of taken from pk_path_of, so the directory and the 240 are
    // checked too.
    EXPECT_EQ(m.recording.err,
              nameless_error_text("PK file d:\\tex\\fonts\\pk\\240\\cmr10.pk could not be opened"));
}

}  // namespace
