// Start-up and the postamble, run through the whole program on crafted DVI files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "hercules/hercules.h"
#include "support/dvi_writer.h"
#include "support/messages.h"
#include "support/program_run.h"

using namespace test_support;

namespace {

// One empty page and a postamble without fonts.
dvi_writer one_page() {
    // Several tests take their document from here, and it begins with a fixed layout: the preamble
    // is 25 bytes with the default comment, bop 45 and eop 1, so post stands at byte 71. Changing
    // any of these moves the pointers that the tests below damage by hand.
    dvi_writer w;
    w.pre().bop(1).eop();
    return w;
}

// What a finished run leaves behind, copied out of the machine because that is gone once run()
// returns.
struct outcome {
    int status;
    std::string out, err;
    int lines_read;
    bool graphics;
};

// The document is stored as doc.dvi but named "doc" on the command line, after the options, so
// each run also goes through the program's completion of the name. Equipment 0x30 lets the program
// reach graphics; PromptBellAndCard passes 0x20 to have the card refused.
outcome run(std::vector<std::uint8_t> dvi, std::vector<std::string> args = {},
            std::uint16_t equipment = 0x30) {
    test_machine m;
    m.input.files["doc.dvi"] = std::move(dvi);
    m.input.equipment = equipment;
    args.push_back("doc");
    const int status = run_program(m, args);
    bool graphics = false;
    // One matching write anywhere in the run is enough, so graphics stays true even if the port is
    // written again later to leave graphics mode.
    for (const auto& w : m.recording.port_writes) graphics |= (w == port_write{config_port, config_graphics});
    return {status, m.recording.out, m.recording.err, m.recording.lines_read, graphics};
}

// Each row damages one thing in a valid document and names the message it must cause, or "" where
// the damage must be tolerated. Rows that differ by one step, such as stack 99 and 100, hold the
// limit from both sides.
TEST(Postamble, TrailerAndPostambleChecks) {
    struct row {
        const char* what;
        std::vector<std::uint8_t> dvi;
        std::string err;
    };
    auto trailer = [](int count) { return one_page().post(10, 1000, count).bytes; };
    auto with_id = [&](int id) {
        auto bytes = trailer(4);
        // With four trailer bytes the end of the file is q (4 bytes), the identification (1) and
        // the trailer (4), so the identification is fifth from the end.
        bytes[bytes.size() - 5] = static_cast<std::uint8_t>(id);
        return bytes;
    };
    auto last_four = [&]() {
        auto bytes = trailer(4);
        // Replaces the whole trailer, yet the row expects no error: the program must accept the
        // file whatever these four bytes hold.
        for (int i = 1; i <= 4; ++i) bytes[bytes.size() - i] = 0x11;
        return bytes;
    };
    auto pointing_off = [&]() {
        auto bytes = trailer(4);
        // This is the low byte of q, which holds 71 here, so taking one away gives 70, the eop,
        // without a borrow from the next byte.
        bytes[bytes.size() - 6] -= 1;  // q one byte before post
        return bytes;
    };
    auto stack = [](int depth) { return one_page().post(depth).bytes; };
    auto nop_before_post_post = []() {
        auto bytes = one_page().post().bytes;
        // post_post stands 10 bytes from the end; a nop before it ends the definitions.
        bytes.insert(bytes.end() - 10, dvi_op::nop);
        return bytes;
    };
    const std::vector<row> rows = {
        {"four 223s", trailer(4), ""},
        {"seven 223s", trailer(7), ""},
        {"last four bytes unexamined", last_four(), ""},
        {"identification 3", with_id(3), error_text("Bad end of DVI file")},
        {"too short", {247, 2}, error_text("Bad end of DVI file")},
        {"q not at post", pointing_off(), error_text("POST missing at head of postamble")},
        {"stack 99", stack(99), ""},
        {"stack 100", stack(100), error_text("Stack size is too small")},
        {"nop among the font definitions", nop_before_post_post(),
         error_text("POST_POST missing after fontdefs")},
    };
    for (const auto& r : rows) {
        const auto o = run(r.dvi);
        SCOPED_TRACE(r.what);
        // The status is 1 for the accepted documents too, so it cannot tell the rows apart; the
        // message and the switch to graphics do.
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, r.err);
        EXPECT_EQ(o.graphics, r.err.empty());
    }
}

// A DVI file read through windows of 16 KB, as from a host file, that counts the windows
// it loads; past its bytes it reports `length` bytes of zeros.
class windowed_file final : public platform::stream {
public:
    // The count is kept by reference, so the machine that owns it must outlive the stream.
    windowed_file(std::vector<std::uint8_t> bytes, std::int64_t length, int& loads)
        : bytes_(std::move(bytes)), length_(length), loads_(loads) {}

protected:
    bool load(std::int64_t at) override {
        // Counted before the range check, so that a load refused at the end of the file counts as
        // well.
        ++loads_;
        if (at < 0 || at >= length_) return false;
        // A window starts at the position asked for, not at a multiple of 16384: at 100 it covers
        // 100 to 16483, or less where the file ends sooner.
        const std::int64_t end = std::min(at + window, length_);
        // Zeros first, then the real bytes over them, which lets a file claim a length of 4 GB
        // while holding 110 bytes in memory.
        window_bytes_.assign(static_cast<std::size_t>(end - at), 0);
        for (std::int64_t i = at; i < end && i < static_cast<std::int64_t>(bytes_.size()); ++i) {
            window_bytes_[static_cast<std::size_t>(i - at)] = bytes_[static_cast<std::size_t>(i)];
        }
        // This must follow the assign, which may move the buffer and leave earlier pointers
        // dangling.
        set_window(window_bytes_.data(), window_bytes_.data() + window_bytes_.size(), at, at);
        return true;
    }
    std::int64_t size() override { return length_; }

private:
    static constexpr std::int64_t window = 16384;
    std::vector<std::uint8_t> bytes_, window_bytes_;
    std::int64_t length_;
    int& loads_;
};

struct windowed_machine : test_machine {
    std::vector<std::uint8_t> dvi;
    std::int64_t length = 0;
    int loads = 0;
    std::unique_ptr<platform::stream> open_file(const std::string& dos_name) override {
        // Recorded before the name is checked, so names that are refused appear in the list too.
        recording.opened.push_back(dos_name);
        if (dos_name != "doc.dvi") return nullptr;
        // The stream gets its own copy of the bytes but shares the counter, so loads adds up over
        // every opening of the document.
        return std::make_unique<windowed_file>(dvi, length, loads);
    }
};

TEST(Postamble, ALongTrailerIsReadAWindowAtATime) {
    // The sizes lie on both sides of one window, where a scan that crosses from one window to the
    // next could slip; the last one spans 64 windows.
    for (const int trailer : {4, 5, 16383, 16384, 16385, 1 << 20}) {
        windowed_machine m;
        m.dvi = one_page().post(10, 1000, trailer).bytes;
        m.length = static_cast<std::int64_t>(m.dvi.size());
        EXPECT_EQ(run_program(m, {"doc"}), 1);
        EXPECT_EQ(m.recording.err, "") << trailer;
        EXPECT_EQ(m.recording.lines_read, 1) << trailer;
        // A few windows for the preamble, the postamble and the page, and the trailer once.
        EXPECT_LE(m.loads, 8 + trailer / 16384) << trailer;
    }
}

// A file of 2^32 bytes or more, whose positions 32 bits cannot hold, however well its first
// bytes read as a document.
TEST(Postamble, AFileTooLongForThirtyTwoBitPointersIsABadEnd) {
    // The first row runs this document at its true length, which shows that the errors in the
    // other rows come from the length alone. Adding its size to 2^32 matters: cut to 32 bits, such
    // a length would be 110 again and look right. The rows from 2^31 on do the same for signed
    // 32-bit positions.
    const auto doc = one_page().post().bytes;
    const auto size = static_cast<std::int64_t>(doc.size());
    struct row {
        std::int64_t length;
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<row> rows = {
        {size, {}, ""},
        {(std::int64_t{1} << 32) + size, {}, error_text("Bad end of DVI file")},
        {(std::int64_t{1} << 32) + size, {"-r"}, error_text("Bad end of DVI file")},
        {(std::int64_t{1} << 32) + size, {"-p"}, error_text("Bad end of DVI file")},
        {(std::int64_t{1} << 31) + size, {}, error_text("Bad end of DVI file")},
        {INT32_MAX + std::int64_t{1}, {"-p"}, error_text("Bad end of DVI file")},
    };
    for (const row& r : rows) {
        windowed_machine m;
        m.dvi = doc;
        m.length = r.length;
        auto args = r.args;
        args.push_back("doc");
        EXPECT_EQ(run_program(m, args), 1);
        EXPECT_EQ(m.recording.err, r.err) << r.length;
        // No line read means that the file was refused before the program waited for Enter.
        EXPECT_EQ(m.recording.lines_read, r.err.empty() ? 1 : 0) << r.length;
    }
}

TEST(Postamble, MagnificationIsReportedAndIgnored) {
    // The second value, 66536, is 65536 + 1000, so its low 16 bits are the ordinary 1000, and no
    // message is expected for it.
    EXPECT_EQ(run(one_page().post(10, 2000).bytes).err, "Magnification of 2000 ignored.\n");
    EXPECT_EQ(run(one_page().post(10, 66536).bytes).err, "");
    // In preamble mode the preamble's magnification is the one reported.
    dvi_writer w;
    // A bare post byte with no parameters after it: the magnification can come from nowhere but
    // the preamble, and the run must manage without a complete postamble.
    w.pre(tex_num, tex_den, 2000).bop(1).eop().op(dvi_op::post);
    EXPECT_EQ(run(w.bytes, {"-p"}).err, "Magnification of 2000 ignored.\n");
}

TEST(StartUp, PreambleChecks) {
    dvi_writer format3;
    // A complete preamble apart from its format byte, so the format is the one thing that can be
    // refused. The empty file among the rows must give the same message as a wrong first byte.
    format3.pre(tex_num, tex_den, 1000, "x", 3);
    const std::pair<std::vector<std::uint8_t>, std::string> rows[] = {
        {{}, "\ndvipeek: PRE doesn't occur first--are you sure this is a DVI file?\n\n"},
        {{1, 2, 3}, "\ndvipeek: PRE doesn't occur first--are you sure this is a DVI file?\n\n"},
        {format3.bytes, "\ndvipeek: DVI format = 3, can only process DVI format 2 files\n\n"},
    };
    for (const auto& [dvi, message] : rows) {
        const auto o = run(dvi);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, error_text(message));
        EXPECT_EQ(o.out, "");  // before the prompt
    }
}

TEST(StartUp, PromptBellAndCard) {
    const auto with_bell = run(one_page().post().bytes);
    // The prompt with its bell is exactly 30 characters; what the program prints after it is not
    // compared. With -b a space takes the place of the bell, so the length stays the same.
    EXPECT_EQ(with_bell.out.substr(0, 30), "\aHit <CR> to begin preview...\n");
    const auto quiet = run(one_page().post().bytes, {"-b"});
    EXPECT_EQ(quiet.out, " Hit <CR> to begin preview...\n");

    const auto colour = run(one_page().post().bytes, {"-b"}, 0x20);
    EXPECT_EQ(colour.status, 1);
    EXPECT_EQ(colour.lines_read, 1);  // the card is looked for after Enter
    EXPECT_EQ(colour.out, " Hit <CR> to begin preview...\n");
    EXPECT_EQ(colour.err, error_text("Hercules graphics card required\n"));
    EXPECT_FALSE(colour.graphics);
}

TEST(StartUp, ReverseModeOnAFileWithoutPages) {
    dvi_writer w;
    // With no bop written, post() stores its initial -1 as the pointer to the last page, which is
    // where reverse order finds that there is none.
    w.pre().post();
    const auto o = run(w.bytes, {"-r"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, error_text("DVI file has no pages"));
    EXPECT_EQ(run(w.bytes).err, "");  // in file order it simply ends at post
}

// An empty FONTDIR counts as unset, -a wins over it, and -s changes the 240 in the path to 120.
// The directory is put in front as it stands, without a separator: "/fonts" gives
// "/fonts240\\cmr10.pk".
TEST(StartUp, FontDirectoryFromTheEnvironment) {
    struct row {
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::string opened;
    };
    const row rows[] = {
        {{}, {}, "d:\\tex\\fonts\\pk\\240\\cmr10.pk"},
        {{{"FONTDIR", ""}}, {}, "d:\\tex\\fonts\\pk\\240\\cmr10.pk"},
        {{{"FONTDIR", "/fonts"}}, {}, "/fonts240\\cmr10.pk"},
        {{{"FONTDIR", "/fonts/"}}, {"-a", "a:\\"}, "a:\\240\\cmr10.pk"},
        {{{"FONTDIR", "/fonts/"}}, {"-s"}, "/fonts/120\\cmr10.pk"},
    };
    for (const auto& r : rows) {
        dvi_writer w;
        // The font is defined in the postamble alone and no PK file exists, so the run ends at the
        // first font it tries to open, and the last name opened is the path under test.
        w.pre().bop(1).eop().define(font10(0, "cmr10")).post();
        test_machine m;
        m.input.env = r.env;
        m.input.files["doc.dvi"] = w.bytes;
        auto args = r.args;
        args.push_back("doc");
        EXPECT_EQ(run_program(m, args), 1);
        EXPECT_EQ(m.recording.opened.back(), r.opened);
        EXPECT_EQ(m.recording.err, error_text("PK file " + r.opened + " could not be opened"));
    }
}

}  // namespace
