/*
 * Checks what defining a font reads from its PK file: one directory entry per character, with the
 * place of its raster but without decoding it. The tests build files byte by byte with pk_writer,
 * which notes in raster_starts where each raster begins, and define_test_font then makes the
 * program read them. Where reading should succeed, the entries and often the final stream position
 * are compared; where a file should be refused, run_to_end catches the end of the program and the
 * message is compared. A packet placed after the one under test shows whether the reader kept its
 * place.
 */
#include <gtest/gtest.h>

#include "pk/font_table.h"
#include "pk/open_font_files.h"
#include "pk/pk_test_fonts.h"
#include "support/pk_writer.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

// Three bytes whatever the size of the glyph: the directory steps over a raster by the packet's
// length, so the contents need not fit w and h.
const std::vector<std::uint8_t> some_raster = {0xA1, 0xB2, 0xC3};

// The escapement is the same for all characters, as no expectation here looks at it.
pk_char char_with(std::uint32_t cc, std::uint32_t w, std::uint32_t h, std::int32_t hoff, std::int32_t voff,
                  int dyn_f, bool turn_on, std::int32_t tfm) {
    pk_char c;
    c.cc = cc;
    c.w = w;
    c.h = h;
    c.hoff = hoff;
    c.voff = voff;
    c.dyn_f = dyn_f;
    c.turn_on = turn_on;
    c.tfm = tfm;
    c.escapement = 17;
    c.raster = some_raster;
    return c;
}

// Sizes and offsets are held in 16 bits, narrower than the fields pk_writer takes, and tfm_width
// is the width scaled to the font, not the number in the file.
struct expected_entry {
    int code;
    std::uint16_t width, height;
    std::int16_t x_offset, y_offset;
    std::uint8_t dyn_f, turn_on;
    std::int32_t tfm_width;
};

// raster_ref is the raster's offset in the PK file. loaded has to be 0, because defining a font
// decodes no glyph.
void expect_entry(const font_entry& f, const expected_entry& e, std::int32_t raster_ref) {
    const char_entry& c = f.glyphs->chars[e.code];
    EXPECT_EQ(c.width, e.width) << "code " << e.code;
    EXPECT_EQ(c.height, e.height) << "code " << e.code;
    EXPECT_EQ(c.x_offset, e.x_offset) << "code " << e.code;
    EXPECT_EQ(c.y_offset, e.y_offset) << "code " << e.code;
    EXPECT_EQ(c.dyn_f, e.dyn_f) << "code " << e.code;
    EXPECT_EQ(c.turn_on, e.turn_on) << "code " << e.code;
    EXPECT_EQ(tfm_width(f, c), e.tfm_width) << "code " << e.code;
    EXPECT_EQ(c.raster_ref, raster_ref) << "code " << e.code;
    EXPECT_EQ(c.loaded, 0) << "code " << e.code;
}

TEST(PkDirectory, EachHeaderFormFillsItsEntryAndStepsOverTheRaster) {
    struct row {
        pk_form form;
        pk_char c;
        expected_entry e;
    };
    // The font size is 655360 and a width in the file counts in units of 1/2^20, so 524288 gives
    // 524288 * 655360 / 1048576 = 327680. In the long form, 0x10003 keeps 3 and -70000 becomes
    // -70000 + 65536 = -4464.
    const std::vector<row> rows = {
        {pk_form::short_form,
         char_with(65, 11, 7, -3, 120, 14, false, 524288),
         {65, 11, 7, -3, 120, 14, 0, 327680}},
        {pk_form::extended_short,
         char_with(200, 300, 2, -1000, 700, 3, true, -524288),
         {200, 300, 2, -1000, 700, 3, 1, -327680}},
        // Four-byte code 0, 0, 0, 65; of w, h, hoff and voff only the low 16 bits count.
        {pk_form::long_form,
         char_with(65, 0x10003, 5, -70000, 70000, 0, true, 3 << 20),
         {65, 3, 5, -4464, 4464, 0, 1, 3 * 655360}},
    };
    for (const row& r : rows) {
        test_machine m;
        pk_writer w;
        // Code 66 is found only if the raster before it was stepped over by exactly the right
        // number of bytes.
        w.pre().packet(r.form, r.c).packet(char_with(66, 1, 2, 3, 4, 5, false, 1 << 20)).post();
        const font_entry& f = define_test_font(m, 1, "forms", w.bytes);
        expect_entry(f, r.e, w.raster_starts[0]);
        expect_entry(f, {66, 1, 2, 3, 4, 5, 0, 655360}, w.raster_starts[1]);
        EXPECT_EQ(pk_files.pk_stream->tell(), static_cast<std::int32_t>(w.bytes.size()));
        EXPECT_EQ(m.recording.err, "");
    }
}

TEST(PkDirectory, WidthsAreTruncatedTowardsZero) {
    struct row {
        std::int32_t tfm, tfm_width;
    };
    // The factor is 655360 / 1048576 = 0.625. The negative rows tell truncation from rounding
    // down: -1 gives -0.625 and so 0, not -1, and -3 gives -1.875 and so -1, not -2. The largest
    // value gives 5242879.375, cut to 5242879.
    for (const row r : {row{524288, 327680}, row{1, 0}, row{-1, 0}, row{-3, -1}, row{1 << 20, 655360},
                        row{(1 << 23) - 1, 5242879}}) {
        test_machine m;
        const font_entry& f =
            define_test_font(m, 1, "widths", pk_font({char_with(1, 1, 1, 0, 0, 14, false, r.tfm)}));
        EXPECT_EQ(tfm_width(f, f.glyphs->chars[1]), r.tfm_width) << "tfm " << r.tfm;
    }
}

// A font of 256 characters (T1, TS1) must keep its upper half apart from its lower half.
TEST(PkDirectory, EveryCodeUpTo255HasItsOwnEntryAndLargerCodesNone) {
    test_machine m;
    pk_writer w;
    w.pre();
    // Code 72 is where the others would land if their codes were cut: 200 - 128 = 72, 328 - 256 =
    // 72 and 65536 + 72 in its low 16 bits. Its width of 1 shows that none of them overwrote it.
    w.packet(char_with(72, 1, 1, 0, 0, 14, false, 1 << 20));
    w.packet(char_with(200, 2, 2, 0, 0, 14, false, 2 << 20));
    // Codes above 255 do not fit the one-byte code of the short forms, so the long form is asked
    // for.
    w.packet(pk_form::long_form, char_with(200 + 128, 3, 3, 0, 0, 14, false, 3 << 20));
    w.packet(pk_form::long_form, char_with(65536 + 72, 4, 4, 0, 0, 14, false, 4 << 20));
    w.packet(char_with(255, 5, 5, 0, 0, 14, false, 5 << 20));
    w.post();
    const font_entry& f = define_test_font(m, 1, "t1", w.bytes);
    EXPECT_EQ(f.glyphs->chars[72].width, 1);
    EXPECT_EQ(f.glyphs->chars[72].raster_ref, w.raster_starts[0]);
    EXPECT_EQ(f.glyphs->chars[200].width, 2);
    EXPECT_EQ(f.glyphs->chars[200].raster_ref, w.raster_starts[1]);
    EXPECT_EQ(f.glyphs->chars[255].width, 5);
    // raster_starts has an element for each packet written, including the two whose codes get no
    // entry, so the fifth packet has index 4.
    EXPECT_EQ(f.glyphs->chars[255].raster_ref, w.raster_starts[4]);
    int filled = 0;
    for (const char_entry& c : f.glyphs->chars) filled += c.raster_ref != no_raster;
    EXPECT_EQ(filled, 3);
}

TEST(PkDirectory, ATwoByteLengthOfExtendedShortFormHasTheFlagsHighBitsAbove) {
    test_machine m;
    pk_char big = char_with(9, 1, 1, 0, 0, 14, false, 0);
    // The length is 65623 raster bytes plus 13 header bytes after the code, and 65636 = 65536 +
    // 100. In the flag, 4 marks the extended short form and 1 is the part of the length above 16
    // bits, which makes 5.
    big.raster.assign(65623, 0x5A);  // pl 65636: flag and 7 is 5, the two bytes hold 100
    pk_writer w;
    w.pre().packet(pk_form::extended_short, big).packet(char_with(10, 6, 6, 0, 0, 14, false, 0)).post();
    // The header takes 17 bytes: the flag, two of length, one of code and the 13 that the length
    // counts. The three checks below make sure the writer really produced the case under test.
    const auto flag_at = static_cast<std::size_t>(w.raster_starts[0] - 17);
    ASSERT_EQ(w.bytes[flag_at] & 7, 5);
    ASSERT_EQ(w.bytes[flag_at + 1], 0);
    ASSERT_EQ(w.bytes[flag_at + 2], 100);
    const font_entry& f = define_test_font(m, 1, "long", w.bytes);
    EXPECT_EQ(f.glyphs->chars[9].raster_ref, w.raster_starts[0]);
    // With a length of 100 alone, reading would go on inside the first raster and miss this
    // character.
    EXPECT_EQ(f.glyphs->chars[10].width, 6);
    EXPECT_EQ(f.glyphs->chars[10].raster_ref, w.raster_starts[1]);
}

TEST(PkDirectory, CommandsBetweenPacketsArePassedOver) {
    test_machine m;
    pk_writer w;
    w.pre().xxx(1, "abc").packet(char_with(1, 1, 1, 0, 0, 14, false, 0));
    // The filler byte 0xF5 is 245, the pk_post command. If a special or the number after yyy were
    // stepped over too short, the reader would meet it as a command and stop, and the later
    // characters would be missing. 300 bytes also need a length of two bytes.
    w.no_op().u(1, 247).xxx(2, std::string(300, '\xf5')).yyy(0xF5F5F5F5);
    w.packet(char_with(2, 2, 2, 0, 0, 14, false, 0));
    // Longer than a 16-bit count holds: stepped over in full all the same.
    w.xxx(3, std::string(40000, '\xf5')).xxx(4, "\xf5").u(1, 248).u(1, 255);
    w.packet(char_with(3, 3, 3, 0, 0, 14, false, 0)).no_op().post();
    const font_entry& f = define_test_font(m, 1, "specials", w.bytes);
    for (int code = 1; code <= 3; ++code) {
        EXPECT_EQ(f.glyphs->chars[code].width, code);
        EXPECT_EQ(f.glyphs->chars[code].raster_ref, w.raster_starts[code - 1]);
    }
    EXPECT_EQ(pk_files.pk_stream->tell(), static_cast<std::int32_t>(w.bytes.size()));
}

TEST(PkDirectory, NothingAfterPkPostIsRead) {
    test_machine m;
    pk_writer w;
    w.pre().packet(char_with(1, 1, 1, 0, 0, 14, false, 0)).post();
    // Taken before the extra bytes are added, so it marks the place right after what post()
    // writes.
    const auto end = static_cast<std::int32_t>(w.bytes.size());
    w.u(1, 7).u(4, 0);  // a long packet, cut short, would end the program
    const font_entry& f = define_test_font(m, 1, "after", w.bytes);
    EXPECT_EQ(f.glyphs->chars[1].width, 1);
    EXPECT_EQ(pk_files.pk_stream->tell(), end);
}

TEST(PkDirectory, ChecksumsMustAgreeWhenBothAreGiven) {
    struct row {
        std::uint32_t dvi, pk;
        const char* message;  // none: accepted
    };
    // A checksum of 0 on either side counts as not given. The message prints both as signed
    // numbers, so 0xFFFFFFFE shows as -2.
    const std::vector<row> rows = {
        {0, 0, nullptr},
        {0, 0x12345678, nullptr},
        {0x12345678, 0, nullptr},
        {0x12345678, 0x12345678, nullptr},
        {1274110073, 1274110074,
         "font \"d:\\tex\\fonts\\pk\\240\\sum.pk\",\nhas checksum = 1274110074,\ndvi checksum = 1274110073"},
        {0x7FFFFFFF, 0xFFFFFFFE,
         "font \"d:\\tex\\fonts\\pk\\240\\sum.pk\",\nhas checksum = -2,\ndvi checksum = 2147483647"},
    };
    for (const row& r : rows) {
        test_machine m;
        const auto pk = pk_font({char_with(1, 1, 1, 0, 0, 14, false, 0)}, r.pk);
        const int status = m.run_to_end([&] { define_test_font(m, 1, "sum", pk, r.dvi); });
        if (r.message == nullptr) {
            // run_to_end gives -1 when the call returns without ending the program.
            EXPECT_EQ(status, -1) << r.dvi << " " << r.pk;
            EXPECT_EQ(fonts.cur_font->glyphs->chars[1].width, 1);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(m.recording.err, nameless_error_text(r.message));
        }
    }
}

TEST(PkDirectory, UnequalResolutionsAreReportedAndTheCharactersStillRead) {
    test_machine m;
    pk_writer w;
    // The vertical resolution is half the horizontal one. That brings only a line with the file's
    // name, and the program goes on, so run_to_end is not needed.
    w.pre(0, pk_ppp_240, pk_ppp_240 / 2).packet(char_with(1, 1, 1, 0, 0, 14, false, 0));
    w.packet(char_with(2, 2, 2, 0, 0, 14, false, 0)).post();
    const font_entry& f = define_test_font(m, 1, "aspect", w.bytes);
    EXPECT_EQ(m.recording.err, "d:\\tex\\fonts\\pk\\240\\aspect.pk\n");
    EXPECT_EQ(f.glyphs->chars[1].width, 1);
    EXPECT_EQ(f.glyphs->chars[2].width, 2);
}

TEST(PkDirectory, AFileMustBeginWithPkPreAndTheIdentification) {
    struct row {
        std::vector<std::uint8_t> start;
        const char* message;
    };
    // The first byte that differs from 247, 89 is the one reported, so 'P' shows as 80 and the 'K'
    // is not reached. A read past the end of the file gives -1, whether one byte is there or none.
    const std::vector<row> rows = {
        {{'P', 'K'}, "Wrong PK ID (80), should be 89"},  // the first byte is shown
        {{247, 88}, "Wrong PK ID (88), should be 89"},
        {{247}, "Wrong PK ID (-1), should be 89"},
        {{}, "Wrong PK ID (-1), should be 89"},
    };
    for (const row& r : rows) {
        test_machine m;
        EXPECT_EQ(m.run_to_end([&] { define_test_font(m, 1, "id", r.start); }), 1);
        EXPECT_EQ(m.recording.err, nameless_error_text(r.message));
    }
}

}  // namespace
