// The previewer run as a process on documents made by TeX, keys piped on standard input,
// pictures taken from its snapshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e/monitor_tools.h"
#include "platform/monitors/snapshot_encode.h"
#include "support/image_files.h"
#include "support/pictures.h"
#include "support/processes.h"

using namespace test_support;

namespace {

const std::map<std::string, std::string> fixture_fonts = {{"FONTDIR", "tests/fixtures/tex/fonts/"}};
const char* const pages = "tests/fixtures/tex/pages";

// Which page and band a picture of pages.dvi shows, from the rule it holds: each band
// holds one rule, on rows 78-81, 70-73 or 109-112, and page n's rule is 120n + 1 wide.
struct view {
    // Pages count from 1 and bands from 0, the top one; {0, -1} stands for a picture with no rule
    // at its left edge.
    int page, band;
    bool operator==(const view&) const = default;
};
std::ostream& operator<<(std::ostream& o, const view& v) {
    return o << "{page " << v.page << ", band " << v.band << "}";
}

// Looks at one row inside each band's rule and measures the lit run from column 0. A run of 361
// gives (361 - 1) / 120 = page 3; in a picture shifted by 240 columns the same rule shows 121, and
// adding the shift gives page 3 again.
view view_of(const platform::picture& p, int shift = 0) {
    const int rows[] = {79, 71, 110};
    for (int band = 0; band < 3; ++band) {
        const int run = lit_run(p, 0, rows[band]);
        if (run > 0) return {(run + shift - 1) / 120, band};
    }
    return {0, -1};
}

std::vector<view> views(const process_result& r, int shift = 0) {
    std::vector<view> v;
    for (const auto& p : r.pictures) v.push_back(view_of(p, shift));
    return v;
}

// Compares size and pixels with the stored picture. A difference does not stop the test, so the
// pictures after it are still compared.
void expect_golden(const platform::picture& got, const std::string& name) {
    const std::string expected_path = source_path("tests/fixtures/expected/" + name + ".pbm");
    const std::vector<std::uint8_t> encoded = platform::encode_pbm(got);
    // The variable's presence counts, not its value: set to 0 it rewrites the file too.
    if (std::getenv("DVIPEEK_UPDATE_GOLDEN") != nullptr) {
        // The stream is a temporary, closed at the end of this statement, so the read below finds
        // the new file complete.
        std::ofstream(expected_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(encoded.data()),
                   static_cast<std::streamsize>(encoded.size()));
    }
    const platform::picture expected = read_pbm_file(expected_path);
    const bool same =
        expected.width == got.width && expected.height == got.height && expected.bits == got.bits;
    if (!same) {
        // Beside the build, not in the source tree; DVIPEEK_UPDATE_GOLDEN=1 rewrites the golden.
        const std::string got_dir = build_path("failed-goldens");
        std::filesystem::create_directories(got_dir);
        const std::string got_path = got_dir + "/" + name + ".got.pbm";
        std::ofstream(got_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(encoded.data()),
                   static_cast<std::streamsize>(encoded.size()));
        ADD_FAILURE() << "picture differs from " << expected_path << "; got " << got_path;
    }
}

TEST(Previewer, SpaceRunsThroughEveryBandOfEveryPage) {
    // The line feed answers the prompt; then each Space leaves one of the 5 * 3 = 15 bands, and
    // the last Space ends the run.
    const auto r = run_dvipeek({pages}, "\n" + std::string(15, ' '), fixture_fonts);
    EXPECT_EQ(r.status, 1);
    // One bell goes before the prompt and one more comes for each of the fifteen pictures.
    EXPECT_EQ(r.out, "\aHit <CR> to begin preview...\n" + std::string(15, '\a'));
    EXPECT_EQ(r.err, "");
    std::vector<view> expected;
    for (int page = 1; page <= 5; ++page) {
        for (int band = 0; band < 3; ++band) expected.push_back({page, band});
    }
    EXPECT_EQ(views(r), expected);
    // Stops the test on a wrong count, since the lines below index the first and the last picture.
    ASSERT_EQ(r.pictures.size(), 15u);
    expect_golden(r.pictures[0], "pages-1-top");
    expect_golden(r.pictures[14], "pages-5-bottom");
}

// Each row's keys follow the line feed that answers the prompt, and its views are the pictures
// expected in order: the first one, then one after each key that does not end the run.
TEST(Previewer, KeysAndOptions) {
    struct row {
        const char* what;
        std::vector<std::string> args;
        std::string keys;
        std::vector<view> views;
    };
    const std::string up = "\x1b[A", right = "\x1b[C", left = "\x1b[D", down = "\x1b[B";
    // In the first row Up from page 1's top band goes round to its bottom band, and Down from
    // there goes to page 2. In reverse order Backspace moves on to the lower page number, as Enter
    // does. A page list is shown in document order, so 4 and 2 come as 2 and 4. Where the keys run
    // out on a shown page, as with -s, the end of input ends the run, also with status 1. Right
    // moves page 1's rule, 121 columns wide, off the screen by 240 columns, hence {0, -1}.
    const std::vector<row> rows = {
        {"Enter, Backspace, Up, Down",
         {},
         "\r\x7f" + up + down + "\n\x08q",
         {{1, 0}, {2, 0}, {1, 0}, {1, 2}, {2, 0}, {3, 0}, {2, 0}}},
        {"reverse order", {"-r"}, "\r\r\r\r\r", {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {"reverse order with Backspace and Space",
         {"-r"},
         "\x08   \x08\x08\x08",
         {{5, 0}, {4, 0}, {4, 1}, {4, 2}, {3, 0}, {2, 0}, {1, 0}}},
        {"a page range", {"-f", "2", "-t", "3"}, "\r\r\r", {{2, 0}, {3, 0}}},
        {"a page list", {"-x", "4", "-x", "2"}, "\r\r\r", {{2, 0}, {4, 0}}},
        {"preamble mode", {"-p", "-f", "3"}, "\r\r\r\r", {{3, 0}, {4, 0}, {5, 0}}},
        {"screen-resolution fonts", {"-s"}, "\r\r", {{1, 0}, {2, 0}, {3, 0}}},
        {"a threshold", {"-c", "5"}, "\r", {{1, 0}, {2, 0}}},
        {"a page that does not exist", {"-x", "99"}, "", {}},
        {"Left after Right", {}, right + left + "q", {{1, 0}, {0, -1}, {1, 0}}},
    };
    for (const auto& r : rows) {
        // A copy, because the document's name has to follow the row's options and the table is
        // const.
        auto args = r.args;
        args.push_back(pages);
        const auto result = run_dvipeek(args, "\n" + r.keys, fixture_fonts);
        SCOPED_TRACE(r.what);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(views(result), r.views);
    }
}

TEST(Previewer, PreambleModeInReverseOrderMeetsFontsBeforeTheirDefinitions) {
    // The pages define their fonts on first use; read backwards, page 2 selects a font
    // that only page 1 defines.
    const auto r = run_dvipeek({"-p", "-r", "-t", "2", pages}, "\n\r\r", fixture_fonts);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\n" + std::string(DVIPEEK_BINARY) + ": Err-- font 50 undefined\n\n");
    EXPECT_TRUE(r.pictures.empty());
}

TEST(Previewer, RightArrowShiftsByTheSetting) {
    // Page 3's rule is 361 columns wide: shifted by 240 it shows 121, by 60 it shows 301.
    for (auto [args, run] : {std::pair{std::vector<std::string>{}, 121},
                             std::pair{std::vector<std::string>{"-h", "0.5"}, 301}}) {
        // Changes the loop's own copy: the options come first, the document last.
        args.insert(args.end(), {"-x", "3", pages});
        // Right, Space, Left and q: the picture at the start and one after each of the first three
        // keys make four.
        const auto r = run_dvipeek(args, "\n\x1b[C \x1b[Dq", fixture_fonts);
        ASSERT_EQ(r.pictures.size(), 4u);
        EXPECT_EQ(lit_run(r.pictures[0], 0, 79), 361);
        EXPECT_EQ(lit_run(r.pictures[1], 0, 79), run);  // the top band again, shifted
        EXPECT_EQ(lit_run(r.pictures[2], 0, 71), run);  // the middle band keeps the shift
        EXPECT_EQ(lit_run(r.pictures[3], 0, 71), 361);  // Left takes it away
    }
}

TEST(Previewer, ReducedGlyphsDependOnTheThreshold) {
    // Counts lit pixels from row 90 down to 199. The top band's rule ends on row 81, so the count
    // holds the text and not the rule, which no threshold changes.
    auto ink = [](const platform::picture& p) {
        int n = 0;
        for (int y = 90; y < 200; ++y) {
            for (int x = 0; x < 720; ++x) n += p.lit(x, y);
        }
        return n;
    };
    const auto loose = run_dvipeek({"-c", "1", pages}, "\nq", fixture_fonts);
    const auto normal = run_dvipeek({pages}, "\nq", fixture_fonts);
    const auto strict = run_dvipeek({"-c", "6", pages}, "\nq", fixture_fonts);
    ASSERT_EQ(normal.pictures.size(), 1u);
    // A higher threshold leaves less ink: the default has to lie strictly between 1 and 6, and
    // even 6 must not empty the text.
    EXPECT_GT(ink(loose.pictures[0]), ink(normal.pictures[0]));
    EXPECT_GT(ink(normal.pictures[0]), ink(strict.pictures[0]));
    EXPECT_GT(ink(strict.pictures[0]), 0);
    const auto small = run_dvipeek({"-s", pages}, "\nq", fixture_fonts);
    expect_golden(small.pictures.at(0), "pages-1-top-screen-fonts");
}

TEST(Previewer, MagnifiedFontsAndSpecials) {
    // This document's one page has three bands, so three Spaces run through it to the end.
    const auto r = run_dvipeek({"-b", "tests/fixtures/tex/magstep"}, "\n   ", fixture_fonts);
    EXPECT_EQ(r.status, 1);
    // With -b a space stands in place of the bell before the prompt, and no bell follows for the
    // pictures.
    EXPECT_EQ(r.out, " Hit <CR> to begin preview...\n");
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.pictures.size(), 3u);
    EXPECT_EQ(lit_run(r.pictures[0], 0, 127), 361);
    expect_golden(r.pictures[0], "magstep-top");
    const auto fonts_in_pages = run_dvipeek({"-p", "-s", "tests/fixtures/tex/magstep"}, "\nq", fixture_fonts);
    EXPECT_EQ(fonts_in_pages.err, "");
    // The rule comes from the document and not from a font, so it keeps its 361 columns with -s
    // and -p.
    EXPECT_EQ(lit_run(fonts_in_pages.pictures.at(0), 0, 127), 361);
}

TEST(Previewer, MagnificationIsReported) {
    const auto r = run_dvipeek({"tests/fixtures/tex/magnified"}, "\nq", fixture_fonts);
    EXPECT_EQ(r.status, 1);
    // Only a notice, without the program's name or Err--: the preview goes on and shows its
    // picture.
    EXPECT_EQ(r.err, "Magnification of 1200 ignored.\n");
    EXPECT_EQ(r.pictures.size(), 1u);
}

TEST(Previewer, MessagesAndEnds) {
    const std::string prog = DVIPEEK_BINARY;
    struct row {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string err, out;
    };
    // In order: no document at all; a name that gets .dvi added; a font directory that does not
    // exist, joined to the rest of the path as it stands; no graphics card, which is noticed only
    // after the prompt, as the output shows; and an unknown flag, which is reported on standard
    // output and does not stop the run.
    const std::vector<row> rows = {
        {{}, {}, "\nusage: " + prog + " [-a area] [-b] [-h n][-p] [-r] [-f n] [-t n] [-x n] dvifile\n\n", ""},
        {{"nothing-here"},
         {},
         "\n" + prog + ": Err-- \n" + prog + ": can't find DVI file \"nothing-here.dvi\"\n\n\n\n",
         ""},
        {{pages},
         {{"FONTDIR", "/nonexistent/"}},
         "\n" + prog + ": Err-- PK file /nonexistent/240\\cmbx12.pk could not be opened\n\n",
         ""},
        {{"-b", pages},
         {{"FONTDIR", "tests/fixtures/tex/fonts/"}, {"DVIPEEK_ADAPTER", "none"}},
         "\n" + prog + ": Err-- Hercules graphics card required\n\n\n",
         " Hit <CR> to begin preview...\n"},
        {{"-b", "-Q", pages}, fixture_fonts, "", "Q is not a legal flag\n Hit <CR> to begin preview...\n"},
    };
    for (const auto& r : rows) {
        const auto result = run_dvipeek(r.args, "\nq", r.env);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, r.err);
        EXPECT_EQ(result.out, r.out);
    }
}

// A sparse file: the document, then zeros up to 2^32 bytes past its length, where 32-bit
// positions would wrap round to the document's own end.
TEST(Previewer, ADocumentPaddedPastThirtyTwoBitsIsABadEnd) {
    const scratch_directory dir;
    const std::string padded = dir.file("padded.dvi");
    std::filesystem::copy_file(source_path(std::string(pages) + ".dvi"), padded);
    // The size is read before the file grows, so the new length is 2^32 plus the original one; cut
    // to 32 bits it would equal the original length.
    std::filesystem::resize_file(padded, (std::uintmax_t{1} << 32) + std::filesystem::file_size(padded));
    const std::string prog = DVIPEEK_BINARY;
    for (const char* mode : {"-b", "-r", "-p"}) {
        const auto r = run_dvipeek({mode, padded}, "\nq", fixture_fonts);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "\n" + prog + ": Err-- Bad end of DVI file\n\n") << mode;
        // Not even the prompt appears: the bad end is found before the preview begins.
        EXPECT_EQ(r.out, "") << mode;
    }
}

TEST(Previewer, TheBundledExample) {
    const auto r =
        run_dvipeek({"examples/example"}, "\n" + std::string(9, ' '), {{"FONTDIR", "examples/fonts/"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // Nine Spaces and nine pictures: three pages of three bands.
    ASSERT_EQ(r.pictures.size(), 9u);
    expect_golden(r.pictures[0], "example-1-top");
}

}  // namespace
