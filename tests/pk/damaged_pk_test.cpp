/*
 * Builds broken PK files and checks that each ends the program with status 1 and the exact message
 * for its damage. Faults in the chain of packets must be found while the font is being defined,
 * when its directory is read. Faults in a raster or in a glyph's size must be found later, when
 * load_glyph decodes that glyph. Both steps run inside run_to_end, which hands back the exit
 * status so that the test can go on to compare the recorded error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "pk/font_table.h"
#include "pk/glyph_raster.h"
#include "pk/pk_test_fonts.h"
#include "support/pk_writer.h"
#include "support/test_machine.h"

using namespace test_support;

// Damaged and hostile PK files end the program with a message naming the file; none of
// them may write or read outside a buffer (the sanitizer build checks) or run for ever.

namespace {

// The messages carry this path, so it has to agree with the place where a test font named "bad" is
// looked for.
const std::string path = "d:\\tex\\fonts\\pk\\240\\bad.pk";

pk_char plain(std::uint32_t cc) { return glyph_char(cc, {"*.*", ".*."}); }

// Takes its argument by value and leaves the caller's bytes whole. The number dropped must not
// exceed the size, or the unsigned subtraction wraps round.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

TEST(DamagedPk, DirectoriesThatEndBeforePkPost) {
    struct row {
        const char* what;
        std::vector<std::uint8_t> file;
        std::string message;
    };
    const std::string ends = "PK file " + path + " ends before pk_post";
    pk_writer whole;
    whole.pre().packet(plain(1)).packet(pk_form::long_form, plain(2)).post();
    // The packet length promises 1000 bytes of raster beyond the 8 header bytes it also counts,
    // and the file stops long before that.
    pk_writer long_raster;
    long_raster.pre().packet(pk_form::short_form, plain(1), 8 + 1000);
    // A short header takes 8 of the bytes the packet length counts, so 5 would leave a raster of
    // negative length.
    pk_writer short_header;
    short_header.pre().packet(pk_form::short_form, plain(1), 5).post();
    pk_writer zero_long;
    zero_long.pre().packet(pk_form::long_form, plain(1), 0).post();
    pk_writer negative_long;
    negative_long.pre().packet(pk_form::long_form, plain(1), -100).post();
    // Command 243 is a special with a four-byte length and 241 one with a two-byte length. A
    // length of 0xFFFFFFFF taken as signed is -1, which would move the reader backwards instead of
    // past the end.
    pk_writer huge_special;
    huge_special.pre().u(1, 243).u(4, 0xFFFFFFFF).post();
    pk_writer special_past_end;
    special_past_end.pre().u(1, 241).u(2, 50).post();
    const std::string short_packet = "PK file " + path + ": packet of char 1 is shorter than its header";
    // Each cut removes bytes from the end of a file that is valid as a whole: 1 byte is pk_post
    // alone, 2 reach into the raster of char 2, and 24 reach into its long header. Keeping 10
    // bytes stops inside the preamble.
    const std::vector<row> rows = {
        {"no pk_post", cut(whole.bytes, 1), ends},
        {"inside the last raster", cut(whole.bytes, 2), ends},
        {"inside a long header", cut(whole.bytes, 1 + 3 + 20), ends},
        {"inside the preamble", cut(whole.bytes, whole.bytes.size() - 10), ends},
        {"after the identification", {247, 89}, ends},
        {"raster longer than the file", long_raster.bytes, ends},
        {"special of 4 GB", huge_special.bytes, ends},
        {"special past the end", special_past_end.bytes, ends},
        {"pl below the header", short_header.bytes, short_packet},
        {"long pl of 0", zero_long.bytes, short_packet},
        {"negative long pl", negative_long.bytes, short_packet},
    };
    for (const row& r : rows) {
        test_machine m;
        EXPECT_EQ(m.run_to_end([&] { define_test_font(m, 1, "bad", r.file); }), 1) << r.what;
        EXPECT_EQ(m.recording.err, nameless_error_text(r.message)) << r.what;
    }
}

// Defines a font whose last character, 5, is `c` and loads that glyph, which must end
// the program; its raster reads on into pk_post and then the end of the file.
std::string load_error(const pk_char& c) {
    test_machine m;
    const int status = m.run_to_end([&] {
        // The definition has to succeed, since the directory only steps over rasters by their
        // packet lengths. The message checked by the caller tells a failure here from one in
        // load_glyph.
        font_entry& f = define_test_font(m, 1, "bad", pk_font({plain(1), c}));
        load_glyph(f.glyphs->chars[5]);
    });
    EXPECT_EQ(status, 1);
    return m.recording.err;
}

// Makes char 5 from nybbles exactly as given, without checking them against the size, so they can
// describe more or fewer pixels than w * h.
pk_char runs(int w, int h, const std::vector<int>& nybbles, int dyn_f = 8) {
    pk_char c;
    c.cc = 5;
    c.dyn_f = dyn_f;
    c.w = static_cast<std::uint32_t>(w);
    c.h = static_cast<std::uint32_t>(h);
    c.raster = nybble_raster(nybbles);
    return c;
}

TEST(DamagedPk, RastersThatDescribeMoreThanTheirGlyph) {
    struct row {
        const char* what;
        pk_char c;
        const char* damage;
    };
    // The small glyphs have 4 * 2 = 8 pixels. With dyn_f 8 the nybbles 7, 2 are runs of 9 pixels
    // together, and 0, 1, 0 is a single run of 89. In 4, 14, 2, 4 the second row would be repeated
    // twice with no row left. The long strings of digits would overflow a 32-bit sum, and 400,000
    // nested repeat counts would exhaust the stack if each one took a call of its own.
    const std::vector<row> rows = {
        {"a run past the last row", runs(4, 2, {0, 1, 0}), "runs past its glyph"},
        {"a run one pixel past the last row", runs(4, 2, {7, 2}), "runs past its glyph"},
        {"repeats past the last row", runs(4, 2, {4, 14, 2, 4}), "runs past its glyph"},
        {"a repeat count past 16 bits", runs(4, 2, {2, 14, 0, 0, 0, 8, 0, 0, 0, 2, 4}),
         "runs past its glyph"},
        {"a run past 32 bits",
         runs(4, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}),
         "runs past its glyph"},
        {"a repeat count past 32 bits",
         runs(4, 2, {2, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2}),
         "runs past its glyph"},
        {"runs cut off by the end of the file", runs(8, 200, {8, 8}), "ends before its last row"},
        {"a bitmap cut off by the end of the file",
         [] {
             // The raster stays that of the 3 by 2 glyph while the size now asks for 40 * 40 =
             // 1600 bits, or 200 bytes.
             pk_char c = plain(5);
             c.w = 40;
             c.h = 40;
             return c;
         }(),
         "ends before its last row"},
        {"nested repeat counts to the end of the file", runs(4, 2, std::vector<int>(400000, 14)),
         "ends before its last row"},
        {"zero nybbles to the end of the file", runs(4, 2, std::vector<int>(10000, 0)),
         "ends before its last row"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(load_error(r.c), nameless_error_text("PK file " + path + ": raster of char 5 " + r.damage))
            << r.what;
    }
}

TEST(DamagedPk, GlyphsTooLargeForTheirSixteenBitSizes) {
    // A row of 8200 pixels takes 1025 bytes, and 64 such rows are 65600 bytes, just over the 65535
    // that 16 bits can count.
    pk_char wide = plain(5);
    wide.w = 8200;
    wide.h = 64;  // 65600 bytes
    EXPECT_EQ(load_error(wide),
              nameless_error_text("PK file " + path + ": char 5 of 8200 by 64 pixels is too large"));
    pk_char tall = plain(5);
    tall.w = 65535;
    tall.h = 65535;
    EXPECT_EQ(load_error(tall),
              nameless_error_text("PK file " + path + ": char 5 of 65535 by 65535 pixels is too large"));
    // Far below its baseline: the reduced glyph would count 10001 rows from the baseline.
    pk_char low = runs(200, 3, packed_nybbles(600, 8));
    low.voff = -30000;
    EXPECT_EQ(load_error(low),
              nameless_error_text("PK file " + path + ": char 5 of 200 by 3 pixels is too large to reduce"));
}

}  // namespace
