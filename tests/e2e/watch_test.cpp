// The previewer watching its document (DVIPEEK_WATCH=on) while TeX rewrites it: after each
// change the picture is the one a fresh preview of the new file shows after the same keys,
// and the program goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "e2e/monitor_tools.h"
#include "support/dvi_writer.h"
#include "support/image_files.h"
#include "support/processes.h"
#include "support/program_run.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

const std::string fonts = source_path("tests/fixtures/tex/fonts/");
// The prompt's line, to page 3 by Enter, its middle band by Space, shifted by Right.
const std::string to_page_3_band_2_shifted = "\n\r\r \x1b[C";
const std::string up = "\x1b[A";
constexpr std::uintmax_t pbm_size = 11 + 90 * 348;  // "P4\n720 348\n" and the rows

std::string fixture(const std::string& name) {
    return read_file(source_path("tests/fixtures/tex/" + name + ".dvi"));
}

// The last picture a fresh preview of the bytes shows after the keys.
platform::picture fresh_preview(const std::string& dvi, const std::string& keys) {
    const scratch_directory dir;
    std::ofstream(dir.file("fresh.dvi"), std::ios::binary) << dvi;
    const auto r = run_dvipeek({dir.file("fresh.dvi")}, keys, {{"FONTDIR", fonts}});
    EXPECT_FALSE(r.pictures.empty());
    return r.pictures.empty() ? platform::picture{} : r.pictures.back();
}

bool same(const platform::picture& a, const platform::picture& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

class WatchedPreview : public testing::Test {
protected:
    // dvipeek on the document, the keys typed; standard input stays open.
    void start(const std::string& dvi, const std::string& keys, const std::string& watch = "on") {
        rewrite(dvi);
        dvipeek_ = std::make_unique<background_process>(
            std::vector<std::string>{DVIPEEK_BINARY, doc_},
            test_environment({{"FONTDIR", fonts},
                              {"DVIPEEK_MONITOR", "none"},
                              {"DVIPEEK_WATCH", watch},
                              {"DVIPEEK_SNAPSHOT", dir_.file("frame-%03d.pbm")}}),
            dir_.file("out"), dir_.file("err"));
        type(keys);
    }
    // The document written anew in place, as TeX writes it: truncated, then its bytes.
    void rewrite(const std::string& dvi) { std::ofstream(doc_, std::ios::binary | std::ios::trunc) << dvi; }
    void type(const std::string& keys) { dvipeek_->write_input(keys); }

    // The picture of frame n, once its file is written whole.
    platform::picture frame(int n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%03d.pbm", n);
        const std::string path = dir_.file(name);
        EXPECT_TRUE(wait_until([&] {
            std::error_code error;
            return fs::file_size(path, error) == pbm_size;
        })) << "no frame "
            << n;
        return read_pbm_file(path);
    }
    // Frames written so far.
    int frames() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            count += entry.path().extension() == ".pbm";
        return count;
    }

    // q, and the end the program comes to: status 1, the messages as they are.
    void quit() {
        type("q");
        ASSERT_TRUE(dvipeek_->wait_for_end());
        EXPECT_EQ(dvipeek_->status(), 1);
    }
    std::string out() const { return read_file(dir_.file("out")); }
    std::string err() const { return read_file(dir_.file("err")); }

    scratch_directory dir_;
    const std::string doc_ = dir_.file("doc.dvi");
    std::unique_ptr<background_process> dvipeek_;
};

TEST_F(WatchedPreview, TheEditedPageComesBackOnTheSameBandAndPagesCutLandOnTheLastThatIsLeft) {
    const std::string pages = fixture("pages"), edited = fixture("pages-edited"),
                      cut = fixture("pages-short");
    start(pages, to_page_3_band_2_shifted);
    const platform::picture before = frame(5);
    EXPECT_TRUE(same(before, fresh_preview(pages, to_page_3_band_2_shifted)));

    rewrite(edited);
    const platform::picture after = frame(6);
    EXPECT_TRUE(same(after, fresh_preview(edited, to_page_3_band_2_shifted)))
        << "page 3, band 2, shifted, edited";
    EXPECT_FALSE(same(after, before)) << "the edit shows in the middle band";

    // Two pages left: the second Enter would end the preview, so the keys stop before it.
    rewrite(cut);
    EXPECT_TRUE(same(frame(7), fresh_preview(cut, "\n\r")));
    type(" ");  // the program has not ended: it goes on from there
    EXPECT_TRUE(same(frame(8), fresh_preview(cut, "\n\r ")));
    quit();
    EXPECT_EQ(frames(), 8) << "the replays show nothing";
    EXPECT_EQ(out(), "\aHit <CR> to begin preview...\n" + std::string(6, '\a'))
        << "no prompt again, no bell for a reload";
    EXPECT_EQ(err(), "");
}

// A document of one page: a rule at the top of its top band.
std::string one_page() {
    dvi_writer dvi;
    dvi.pre();
    dvi.bop(1);
    dvi.down(10 * v_unit);
    dvi.put_rule(4 * v_unit, 300 * h_unit);
    dvi.eop();
    dvi.post();
    return {dvi.bytes.begin(), dvi.bytes.end()};
}

TEST_F(WatchedPreview, AfterARunOfOnePageTheDocumentGrownBackReturnsToWhereTheViewWas) {
    const std::string pages = fixture("pages"), short_run = one_page();
    start(pages, to_page_3_band_2_shifted);
    const platform::picture before = frame(5);
    rewrite(short_run);  // the first Enter would end the preview: no key is replayed
    EXPECT_TRUE(same(frame(6), fresh_preview(short_run, "\n")));
    rewrite(pages);
    const platform::picture again = frame(7);
    EXPECT_TRUE(same(again, before)) << "page 3, band 2, shifted, as before the short run";
    EXPECT_TRUE(same(again, fresh_preview(pages, to_page_3_band_2_shifted)));
    quit();
    EXPECT_EQ(frames(), 7);
    EXPECT_EQ(err(), "");
}

TEST_F(WatchedPreview, AHalfWrittenFileIsNeverShownNorEndsTheProgram) {
    const std::string pages = fixture("pages"), edited = fixture("pages-edited");
    start(pages, to_page_3_band_2_shifted);
    frame(5);
    // Cut in the middle of page 4, and still for a while: looked at, and passed over.
    rewrite(edited.substr(0, 1000));
    fs::last_write_time(doc_, fs::file_time_type::clock::now() - std::chrono::seconds(1));
    type(up);
    EXPECT_TRUE(same(frame(6), fresh_preview(pages, to_page_3_band_2_shifted + up)))
        << "the old document, still";
    rewrite(edited);
    EXPECT_TRUE(same(frame(7), fresh_preview(edited, to_page_3_band_2_shifted + up)));
    quit();
    EXPECT_EQ(err(), "");
}

TEST_F(WatchedPreview, ADocumentThatDoesNotPreviewLeavesTheOldOneWhereItWasAndSaysWhyOnce) {
    const std::string pages = fixture("pages"), edited = fixture("pages-edited");
    std::string broken = pages;
    broken[1604] = '\0';  // the postamble's post, which the trailer points at
    const scratch_directory elsewhere;
    std::ofstream(elsewhere.file("broken.dvi"), std::ios::binary) << broken;
    const std::string message = run_dvipeek({elsewhere.file("broken.dvi")}, "\n", {{"FONTDIR", fonts}}).err;
    ASSERT_NE(message.find("POST missing at head of postamble"), std::string::npos) << message;
    start(pages, to_page_3_band_2_shifted);
    const platform::picture before = frame(5);
    rewrite(broken);
    EXPECT_TRUE(same(frame(6), before)) << "shown again as it was";
    EXPECT_EQ(err(), message) << "the program's own message";
    rewrite(edited);
    EXPECT_TRUE(same(frame(7), fresh_preview(edited, to_page_3_band_2_shifted)))
        << "the next change is taken";
    quit();
    EXPECT_EQ(err(), message) << "once";
}

TEST_F(WatchedPreview, AutoWatchesOnlyForAMonitorThatAPersonLooksAt) {
    const std::string pages = fixture("pages"), edited = fixture("pages-edited");
    const platform::picture unchanged = fresh_preview(pages, to_page_3_band_2_shifted + up);
    ASSERT_FALSE(same(unchanged, fresh_preview(edited, to_page_3_band_2_shifted + up))) << "the edit shows";
    start(pages, to_page_3_band_2_shifted, "auto");
    frame(5);
    rewrite(edited);
    type(up);  // watching, the change would be taken at the latest when this key is done
    EXPECT_TRUE(same(frame(6), unchanged));
    quit();
    EXPECT_EQ(frames(), 6);
}

TEST(WatchedDocument, OneTooLongForTheProgramIsRefusedAsUnwatchedAndNotCopied) {
    const scratch_directory dir;
    const std::string doc = dir.file("long.dvi");
    std::ofstream(doc, std::ios::binary) << fixture("pages");
    fs::resize_file(doc, std::uintmax_t{1} << 31);  // sparse: past what 32-bit positions tell
    const auto unwatched = run_dvipeek({doc}, "\n", {{"FONTDIR", fonts}, {"DVIPEEK_WATCH", "off"}});
    const auto watched = run_dvipeek({doc}, "\n", {{"FONTDIR", fonts}, {"DVIPEEK_WATCH", "on"}});
    EXPECT_NE(unwatched.err.find("Bad end of DVI file"), std::string::npos) << unwatched.err;
    EXPECT_EQ(watched.err, unwatched.err);
    EXPECT_EQ(watched.status, unwatched.status);
}

}  // namespace
