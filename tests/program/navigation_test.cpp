// The page loop: bands, shifts, pages in both orders, selection and the bell, read off the
// pictures the program leaves in display memory at each wait for a key.
#include <gtest/gtest.h>

#include <optional>

#include "dvi/page_loop.h"
#include "platform/keys.h"
#include "support/dvi_writer.h"
#include "support/program_run.h"

using namespace test_support;

namespace {

// Page p carries two rules of p * 10 pixels: one at pixel row 250 of the page (seen in
// the top band at screen row 321 and in the middle band at row 21) and one at row 800
// (seen in the bottom band at row 271).
void marked_page(dvi_writer& w, int p) {
    w.bop(p);
    for (int row : {250, 800}) {
        // Both rows are measured from the top of the page, so push and pop put the position back
        // between the rules; without them the second would stand at row 1050. A height of one unit
        // rounds up to one pixel.
        w.push().down(row * v_unit).put_rule(1, p * 10 * h_unit).pop();
    }
    w.eop();
}

// Each number becomes a page's \count0 and, in tens of pixels, the width of its rules. Numbers
// above 72 would run past the 720 columns of the screen and no longer read back as the same page.
std::vector<std::uint8_t> document(std::initializer_list<int> pages) {
    dvi_writer w;
    w.pre();
    for (int p : pages) marked_page(w, p);
    return w.post().bytes;
}

// What one picture shows, worked out from the rules that marked_page draws. Bands count from 0 at
// the top, and {-1, 0} stands for a blank picture. The defaulted comparison lets EXPECT_EQ compare
// whole lists of views.
struct view {
    int band, page;
    bool operator==(const view&) const = default;
};

// Google Test picks this operator up when a comparison fails, so that a mismatch is printed as
// bands and pages.
std::ostream& operator<<(std::ostream& o, const view& v) {
    return o << "{band " << v.band << ", page " << v.page << "}";
}

// The first lit row gives the band and the number of pixels lit in it, divided by 10, the page: 30
// pixels in row 21 give {1, 3}. This holds only for pages made by marked_page, seen without a
// shift.
view view_of(const std::vector<std::uint8_t>& frame) {
    const int row = first_lit_row(frame);
    if (row < 0) return {-1, 0};
    // Bands start 300 rows apart. The upper rule is at screen row 321 in the top band and 321 -
    // 300 = 21 in the middle one; the lower rule, at 871 from the top, is at 871 - 600 = 271 in
    // the bottom one.
    const int band = row == 321 ? 0 : row == 21 ? 1 : row == 271 ? 2 : -1;
    return {band, lit_in_row(frame, row) / 10};
}

// The views are in the order of the waits and begin with the picture shown before the first key,
// so a run still waiting when its keys run out has one view more than it had keys.
struct session {
    int status;
    std::vector<view> views;
    std::string out;
};

session run(const std::vector<std::uint8_t>& dvi, std::vector<std::uint16_t> keys,
            std::vector<std::string> args = {}) {
    test_machine m;
    m.input.files["doc.dvi"] = dvi;
    m.input.keys.assign(keys.begin(), keys.end());
    args.push_back("doc");
    // Braced initialisers are evaluated from left to right, so run_program has finished before its
    // output is copied. Were the output to come before the status in the struct, it would be
    // copied before the run.
    session s{run_program(m, args), {}, m.recording.out};
    for (const auto& f : m.recording.frames) s.views.push_back(view_of(f));
    return s;
}

using v = view;
constexpr std::uint16_t esc = 27, letter_a = 'a', page_down = 0x5100;

TEST(Navigation, KeysInFileOrder) {
    const auto doc = document({1, 2, 3});
    struct row {
        const char* what;
        std::vector<std::uint16_t> keys;
        std::vector<view> views;  // at every wait for a key
    };
    // Four Spaces on page 1 make five views: its three bands, then the top and middle bands of
    // page 2. In the last row the third Enter leaves page 3 and ends the run, so three keys make
    // only three views.
    const std::vector<row> rows = {
        {"Space through the bands",
         {platform::key::space, platform::key::space, platform::key::space, platform::key::space},
         {v{0, 1}, v{1, 1}, v{2, 1}, v{0, 2}, v{1, 2}}},
        {"Down, Escape, letters and Page Down act as Space",
         {platform::key::down, esc, letter_a, page_down},
         {v{0, 1}, v{1, 1}, v{2, 1}, v{0, 2}, v{1, 2}}},
        {"Enter leaves the page from any band",
         {platform::key::space, platform::key::enter, platform::key::enter},
         {v{0, 1}, v{1, 1}, v{0, 2}, v{0, 3}}},
        {"Up goes round the bands upwards",
         {platform::key::up, platform::key::up, platform::key::up},
         {v{0, 1}, v{2, 1}, v{1, 1}, v{0, 1}}},
        {"Backspace goes to the preceding page",
         {platform::key::enter, platform::key::space, platform::key::backspace},
         {v{0, 1}, v{0, 2}, v{1, 2}, v{0, 1}}},
        {"Backspace on the first page draws it again",
         {platform::key::space, platform::key::backspace},
         {v{0, 1}, v{1, 1}, v{0, 1}}},
        {"after the last page the program ends",
         {platform::key::enter, platform::key::enter, platform::key::enter},
         {v{0, 1}, v{0, 2}, v{0, 3}}},
    };
    for (const auto& r : rows) {
        const auto s = run(doc, r.keys);
        SCOPED_TRACE(r.what);
        EXPECT_EQ(s.status, 1);
        // The run ends either at post or when the keys run out (a break).
        std::vector<view> seen = s.views;
        // Only views beyond the expected ones are cut off; a run that stopped too early stays
        // short and fails the comparison.
        if (seen.size() > r.views.size()) seen.resize(r.views.size());
        EXPECT_EQ(seen, r.views);
    }
}

// The hint told before each wait names the page (its \count0), band and shift that the
// picture shows, and nothing else comes of it.
TEST(Navigation, TheViewToldBeforeEachWaitIsTheOneShown) {
    test_machine m;
    m.input.files["doc.dvi"] = document({7, 8, 9});
    using namespace platform::key;
    // Seven keys make eight waits. The right arrow is pressed on page 8, Space then changes the
    // band with the shift kept, and the left arrow undoes the shift without changing the band.
    m.input.keys = {space, up, enter, right, space, left, backspace};
    EXPECT_EQ(run_program(m, {"doc"}), 1);
    // Pages 7, 8 and 9 stand at places 1, 2 and 3 of three, hence page - 6.
    const auto told = [](std::int16_t page, int band, bool shifted) {
        return platform::view_hint{"doc.dvi", page, band, shifted, page - 6, 3};
    };
    EXPECT_EQ(m.recording.views,
              (std::vector<platform::view_hint>{told(7, 1, false), told(7, 2, false), told(7, 1, false),
                                                told(8, 1, false), told(8, 1, true), told(8, 2, true),
                                                told(8, 2, false), told(7, 1, false)}));
    // The loop below uses one index for both lists, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(m.recording.frames.size(), m.recording.views.size());
    for (std::size_t i = 0; i < m.recording.views.size(); ++i) {
        // Page 8's rules cover columns 0 to 79, and the default shift moves the picture 240
        // columns to the left.
        if (m.recording.views[i].shifted) continue;  // the short rules are off the screen then
        // Hints count the bands from 1, while view_of counts them from 0.
        EXPECT_EQ(view_of(m.recording.frames[i]),
                  (v{m.recording.views[i].band - 1, m.recording.views[i].page}))
            << "wait " << i;
    }
}

// The place told with the view is the page's among the file's pages, whichever are shown
// and in whichever order; without the postamble (-p) the count is not known.
TEST(Navigation, ThePlaceToldIsThePagesPlaceInTheFile) {
    // \count0 runs 10, 20, ... so that a place taken for a page number shows.
    dvi_writer w;
    w.pre();
    for (int p : {10, 20, 30, 40}) marked_page(w, p);
    const auto doc = w.post().bytes;
    using namespace platform::key;
    struct row {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::uint16_t> keys;
        std::vector<std::pair<int, int>> places;  // place and count at each wait
    };
    // In the second row Backspace on page 30 reaches page 20, which is not selected, so the
    // reading goes forward to 30 and place 3 is told twice. The last Enter finds only page 40,
    // also not selected, and the run ends without another wait. The last Backspace of the third
    // row comes back from page 10 to place 2 in the same way.
    const std::vector<row> rows = {
        {"bands, pages and back", {}, {space, enter, backspace, backspace, enter, enter, enter},
         {{1, 4}, {1, 4}, {2, 4}, {1, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
        {"pages not shown are counted", {"-x", "30", "-x", "10"}, {enter, backspace, enter},
         {{1, 4}, {3, 4}, {3, 4}}},
        {"back through a page not shown", {"-f", "20", "-t", "40"},
         {enter, enter, backspace, backspace, backspace}, {{2, 4}, {3, 4}, {4, 4}, {3, 4}, {2, 4}, {2, 4}}},
        {"in reverse order", {"-r"}, {enter, right, up, enter, backspace},
         {{4, 4}, {3, 4}, {3, 4}, {3, 4}, {2, 4}, {1, 4}}},
        {"without the postamble", {"-p"}, {enter, enter, backspace, enter, enter},
         {{1, 0}, {2, 0}, {3, 0}, {2, 0}, {3, 0}, {4, 0}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        test_machine m;
        m.input.files["doc.dvi"] = doc;
        m.input.keys.assign(r.keys.begin(), r.keys.end());
        auto args = r.args;
        args.push_back("doc");
        EXPECT_EQ(run_program(m, args), 1);
        std::vector<std::pair<int, int>> places;
        // Inside this loop v is a view_hint and hides the alias for view.
        for (const auto& v : m.recording.views) {
            places.emplace_back(v.place, v.pages);
            // Place 3 has to come with \count0 30, so a hint that pairs one page's number with
            // another page's place fails here.
            EXPECT_EQ(v.page, 10 * v.place) << "place " << v.place;
        }
        EXPECT_EQ(places, r.places);
    }
}

TEST(Navigation, KeysInReverseOrder) {
    const auto doc = document({1, 2, 3});
    struct row {
        const char* what;
        std::vector<std::uint16_t> keys;
        std::vector<view> views;
        // Counts all waits of the run, including those whose views the row does not list.
        int waits;
    };
    // Leaving page 1 ends the run, so three Enters make three waits, while three Spaces get no
    // further than page 2 and make four. In the last row five keys make six waits, of which only
    // the first three are compared as views.
    const std::vector<row> rows = {
        {"Enter goes to the preceding page and ends after the first",
         {platform::key::enter, platform::key::enter, platform::key::enter},
         {v{0, 3}, v{0, 2}, v{0, 1}},
         3},
        {"Backspace does the same",
         {platform::key::backspace, platform::key::backspace, platform::key::backspace},
         {v{0, 3}, v{0, 2}, v{0, 1}},
         3},
        {"Space runs through the bands, then back",
         {platform::key::space, platform::key::space, platform::key::space},
         {v{0, 3}, v{1, 3}, v{2, 3}, v{0, 2}},
         4},
        {"an arrow that leaves the top band redraws the page",
         {platform::key::space, platform::key::up, platform::key::right, platform::key::left,
          platform::key::enter},
         {v{0, 3}, v{1, 3}, v{0, 3}},
         6},
    };
    for (const auto& r : rows) {
        const auto s = run(doc, r.keys, {"-r"});
        SCOPED_TRACE(r.what);
        EXPECT_EQ(s.status, 1);
        // Without this check the range taken below could run past the end of a shorter list.
        ASSERT_GE(s.views.size(), r.views.size());
        EXPECT_EQ(std::vector<view>(s.views.begin(), s.views.begin() + static_cast<long>(r.views.size())),
                  r.views);
        EXPECT_EQ(static_cast<int>(s.views.size()), r.waits);
    }
}

TEST(Navigation, PageSelection) {
    const auto doc = document({1, 2, 3, 4, 5});
    struct row {
        std::vector<std::string> args;
        std::vector<int> pages;
    };
    // Pages come in file order whatever the order of the -x options: 4 and 2 give 2, then 4. The
    // order of -x and a range does matter: -x 3 after the range 1 to 9 leaves page 3 alone, while
    // the range 4 to 9 after -x 3 is added to it. A selection that matches no page gives no view
    // and the same status.
    const std::vector<row> rows = {
        {{"-f", "2", "-t", "3"}, {2, 3}},
        {{"-x", "4", "-x", "2"}, {2, 4}},
        {{"-f", "1", "-t", "9", "-x", "3"}, {3}},
        {{"-x", "3", "-f", "4", "-t", "9"}, {3, 4, 5}},
        {{"-x", "99"}, {}},
        {{"-r", "-f", "2", "-t", "4"}, {4, 3, 2}},
    };
    for (const auto& r : rows) {
        // Eight Enters are more than five pages can use up, so the run ends by itself and the list
        // of pages is complete.
        const auto s = run(doc, std::vector<std::uint16_t>(8, platform::key::enter), r.args);
        std::vector<int> pages;
        for (const auto& w : s.views) pages.push_back(w.page);
        EXPECT_EQ(s.status, 1);
        // The failure text reads the first two arguments, so a row needs at least two.
        EXPECT_EQ(pages, r.pages) << r.args[0] << " " << r.args[1];
    }
}

TEST(Navigation, BackspaceReadsThroughAnUnselectedPage) {
    // Backspace on page 3 reaches page 2, which is not selected, and the reading goes forward
    // again, so page 3 is drawn a second time instead of page 1.
    const std::vector<view> expected = {v{0, 1}, v{0, 3}, v{0, 3}};
    const auto t =
        run(document({1, 2, 3}), {platform::key::enter, platform::key::backspace, platform::key::q},
            {"-x", "1", "-x", "3"});
    EXPECT_EQ(t.views, expected);
}

TEST(Navigation, BellBeforeEveryWaitAndQEndsAtOnce) {
    const auto s = run(document({1, 2}), {platform::key::space, platform::key::enter, platform::key::q},
                       {"-x", "2", "-x", "1"});
    EXPECT_EQ(s.status, 1);
    // One bell comes with the opening prompt and one with each of the three waits: the top and
    // middle bands of page 1 and the top band of page 2.
    EXPECT_EQ(s.out, "\aHit <CR> to begin preview...\n\a\a\a");
    EXPECT_EQ(s.views.size(), 3u);
    const auto quiet = run(document({1}), {platform::key::Q}, {"-b"});
    // With -b a space stands where the prompt's bell was, and the wait that Q ends adds nothing to
    // the output.
    EXPECT_EQ(quiet.out, " Hit <CR> to begin preview...\n");
}

TEST(Navigation, RightArrowShiftsTheViewUntilLeft) {
    // A rule at page column 700, 40 pixels wide and 1 high, at page row 0 (screen row 71).
    dvi_writer w;
    w.pre();
    for (int p : {1, 2}) {
        w.bop(p).right(700 * h_unit).put_rule(1, 40 * h_unit).eop();
    }
    const auto doc = w.post().bytes;
    struct row {
        std::vector<std::string> args;
        int first_column;
    };
    // The expected columns follow from 120 pixels for each unit of -h: 0.5 moves the rule from 700
    // to 640, and the default moves it by 240 to 460. With 9 the shift is 1080 columns, which
    // takes the whole rule off the left edge, hence -1.
    for (const auto& r : {row{{}, 460}, row{{"-h", "0.5"}, 640}, row{{"-h", "9"}, -1}}) {
        test_machine m;
        m.input.files["doc.dvi"] = doc;
        m.input.keys = {platform::key::right, platform::key::enter, platform::key::left};
        auto args = r.args;
        args.push_back("doc");
        run_program(m, args);
        // Three keys make four frames, and all four are indexed below.
        ASSERT_EQ(m.recording.frames.size(), 4u);
        auto first_lit = [&](const std::vector<std::uint8_t>& f) {
            for (int x = 0; x < 720; ++x) {
                if (frame_lit(f, x, 71)) return x;
            }
            return -1;
        };
        EXPECT_EQ(first_lit(m.recording.frames[0]), 700);
        EXPECT_EQ(lit_in_row(m.recording.frames[0], 71), 20);         // columns 700 to 719
        EXPECT_EQ(first_lit(m.recording.frames[1]), r.first_column);  // the same band, shifted
        EXPECT_EQ(first_lit(m.recording.frames[2]), r.first_column);  // the shift stays on the next page
        EXPECT_EQ(first_lit(m.recording.frames[3]), 700);             // until Left
    }
}

// In reverse order the reading goes by back pointers alone: one that lands on no bop, or
// on none below the page it leaves, ends the program where it would skip or repeat pages.
TEST(Navigation, DamagedBackPointersInReverseOrderEndWithAMessage) {
    dvi_writer w;
    w.pre();
    // The length written so far is the offset at which the next command will stand, so each of
    // these has to be taken just before its page, or the postamble, is written.
    const auto first = static_cast<std::int32_t>(w.bytes.size());
    marked_page(w, 1);
    const auto second = static_cast<std::int32_t>(w.bytes.size());
    marked_page(w, 2);
    const auto post = static_cast<std::int32_t>(w.bytes.size());
    const auto doc = w.post().bytes;
    // Works on a fresh copy, so each row damages one pointer only. The four bytes go in with the
    // highest first, as DVI stores them: -5 becomes FF FF FF FB.
    const auto with_pointer = [&](std::int32_t at, std::int32_t value) {
        auto bytes = doc;
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
        }
        return bytes;
    };
    // A bop is one opcode byte and ten counts of four bytes, so its back pointer starts 41 bytes
    // in. In the postamble the pointer to the last page follows the opcode directly.
    const std::int32_t page_2_pointer = second + 41, last_page_pointer = post + 1;
    struct row {
        const char* what;
        std::vector<std::uint8_t> dvi;
        std::vector<view> views;
        std::optional<std::int32_t> bad_pointer;  // none: the preview ends after page 1
    };
    // A bad pointer in page 2 is met only on leaving that page, so its view is still recorded; a
    // bad one in the postamble is met before any page is drawn. The eop of page 2 is a single
    // byte, which puts it at post - 1.
    const std::vector<row> rows = {
        {"sound pointers", doc, {v{0, 2}, v{0, 1}}, std::nullopt},
        {"page 2 leads to itself", with_pointer(page_2_pointer, second), {v{0, 2}}, second},
        {"page 2 leads to byte 0", with_pointer(page_2_pointer, 0), {v{0, 2}}, 0},
        {"page 2 leads into page 1", with_pointer(page_2_pointer, first + 1), {v{0, 2}}, first + 1},
        {"page 2 leads before the file", with_pointer(page_2_pointer, -5), {v{0, 2}}, -5},
        {"the last page is the postamble", with_pointer(last_page_pointer, post), {}, post},
        {"the last page is past the postamble", with_pointer(last_page_pointer, post + 20), {}, post + 20},
        {"the last page is page 2's eop", with_pointer(last_page_pointer, post - 1), {}, post - 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_machine m;
        m.input.files["doc.dvi"] = r.dvi;
        m.input.keys.assign({platform::key::enter, platform::key::enter, platform::key::enter});
        EXPECT_EQ(run_program(m, {"-r", "doc"}), 1);
        std::vector<view> views;
        for (const auto& f : m.recording.frames) views.push_back(view_of(f));
        EXPECT_EQ(views, r.views);
        // The message gives the pointer as a signed number, so -5 appears as -5. With sound
        // pointers nothing may be written to the error output.
        EXPECT_EQ(m.recording.err, r.bad_pointer ? "\ndvipeek: Err-- Bad back pointer " +
                                                       std::to_string(*r.bad_pointer) +
                                                       " in DVI file: it does not lead to an earlier page\n\n"
                                                 : std::string());
    }
    // Pages not selected are left through their pointers too.
    test_machine m;
    // No page is numbered 7, so page 2 is passed over without a wait, and its pointer to itself
    // must still end the run with the message.
    m.input.files["doc.dvi"] = with_pointer(page_2_pointer, second);
    EXPECT_EQ(run_program(m, {"-r", "-x", "7", "doc"}), 1);
    EXPECT_NE(m.recording.err.find("Bad back pointer"), std::string::npos) << m.recording.err;
}

}  // namespace
