/*
 * Runs parse_options on a test machine and checks what it leaves in the global settings and
 * dvi_input, or the status and messages it ends with. Arguments act from left to right, flags and
 * file names mixed, so a later one can undo an earlier one and a fatal one ends the run before the
 * rest are seen. The files are entries in the machine's input, and their content does not matter
 * to the parsing: one byte is enough.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dvi_input.h"
#include "common/program.h"
#include "common/settings.h"
#include "driver/options.h"
#include "support/messages.h"
#include "support/test_machine.h"

using namespace test_support;

namespace {

struct options_run {
    int status;  // -1 when parse_options returned
    std::string out, err;
};

// The name is put in front as argv[0], so the tests list only what a user types after it. The
// machine must be made, and its files filled in, before this is called.
options_run parse(test_machine& m, std::vector<const char*> args) {
    program.prog_name = "dvipeek";
    args.insert(args.begin(), "dvipeek");
    const int status = m.run_to_end([&] { parse_options(static_cast<int>(args.size()), args.data()); });
    return {status, m.recording.out, m.recording.err};
}

TEST(Options, SettingsFromValues) {
    struct row {
        std::vector<const char*> args;
        std::int16_t threshold;
        float shift;
        std::int16_t first, last;
    };
    // Values not set by a row are expected at their defaults: 2, 2.0, -30000 and 30000. A
    // threshold of 7 or -1 leaves the default, but "abc" reads as 0. A shift of 10 is cut to 8,
    // and one of 0 or below is ignored. Text after a number is dropped, and -f and -t after -x put
    // a page range back in force.
    const std::vector<row> rows = {
        {{"-c", "6"}, 6, 2.0f, -30000, 30000},
        {{"-c", "7"}, 2, 2.0f, -30000, 30000},
        {{"-c", "-1"}, 2, 2.0f, -30000, 30000},
        {{"-c", "abc"}, 0, 2.0f, -30000, 30000},
        {{"-C", " 3x"}, 3, 2.0f, -30000, 30000},
        {{"-h", "10"}, 2, 8.0f, -30000, 30000},
        {{"-h", "0"}, 2, 2.0f, -30000, 30000},
        {{"-h", "-3"}, 2, 2.0f, -30000, 30000},
        {{"-h", "0.5"}, 2, 0.5f, -30000, 30000},
        {{"-h", "1.5e0in"}, 2, 1.5f, -30000, 30000},
        {{"-F", "10"}, 2, 2.0f, 10, 30000},
        {{"-f", " -12abc", "-t", "+9"}, 2, 2.0f, -12, 9},
        {{"-x", "3", "-f", "1", "-t", "9"}, 2, 2.0f, 1, 9},
    };
    for (const auto& r : rows) {
        // A new machine for each row, since the settings are global and a row must not see those
        // of the row before.
        test_machine m;
        m.input.files["doc.dvi"] = {247};
        auto args = r.args;
        args.push_back("doc.dvi");
        const auto run = parse(m, args);
        SCOPED_TRACE(r.args[0] + std::string(" ") + r.args[1]);
        EXPECT_EQ(run.status, -1) << run.err;
        EXPECT_EQ(settings.revamp_threshold, r.threshold);
        EXPECT_EQ(settings.h_shift, r.shift);
        EXPECT_EQ(settings.first_page, r.first);
        EXPECT_EQ(settings.last_page, r.last);
    }
}

TEST(Options, FlagsActInOrder) {
    test_machine m;
    m.input.files["doc"] = {247};
    // The -p comes after -r and turns reverse off again.
    EXPECT_EQ(parse(m, {"-r", "-p", "-b", "-s", "doc"}).status, -1);
    EXPECT_FALSE(settings.reverse);
    EXPECT_FALSE(settings.use_postamble);
    EXPECT_FALSE(settings.bell);
    EXPECT_FALSE(settings.revamp_on);

    test_machine again;
    again.input.files["doc"] = {247};
    // Flags after the file name still count. Only the first letter of -bp does: the bell goes off,
    // but reverse stays on, which a -p at that place would have turned off.
    EXPECT_EQ(parse(again, {"-p", "-R", "doc", "-bp"}).status, -1);
    EXPECT_TRUE(settings.reverse);
    EXPECT_FALSE(settings.use_postamble);
    EXPECT_FALSE(settings.bell);
    EXPECT_TRUE(settings.use_postamble == false);
}

TEST(Options, PageListAndItsLimit) {
    test_machine m;
    m.input.files["doc"] = {247};
    EXPECT_EQ(parse(m, {"-x", "3", "-x", "7", "doc"}).status, -1);
    EXPECT_EQ(settings.page_count, 2);
    EXPECT_EQ(settings.page_list[0], 3);
    EXPECT_EQ(settings.page_list[1], 7);
    // A page list closes the range: both ends are set to -30000, so pages are chosen by the list.
    EXPECT_EQ(settings.first_page, -30000);
    EXPECT_EQ(settings.last_page, -30000);

    // The same page twelve times: duplicates are not merged, and each takes a place in the list.
    std::vector<const char*> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back("-x");
        twelve.push_back("1");
    }
    test_machine ok;
    ok.input.files["doc"] = {247};
    auto args = twelve;
    args.push_back("doc");
    EXPECT_EQ(parse(ok, args).status, -1);
    EXPECT_EQ(settings.page_count, 12);

    test_machine over;
    args = twelve;
    args.push_back("-x");  // the thirteenth fails before its missing value is looked at
    const auto run = parse(over, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, error_text("Too many items in Page List\n"));
}

TEST(Options, FatalValueMessages) {
    struct row {
        std::vector<const char*> args;
        const char* message;
    };
    // A flag at the very end has no value, which is reported like a value that is not a number.
    // 40000 is a number but does not fit the 16 bits of a page number, and "nan" is refused
    // although it can be read as floating point.
    const std::vector<row> rows = {
        {{"doc", "-f"}, "Argument is not a valid integer\n"},
        {{"-t", "abc", "doc"}, "Argument is not a valid integer\n"},
        {{"-x", "", "doc"}, "Argument is not a valid integer\n"},
        {{"-f", "40000", "doc"}, "Argument is not a valid integer\n"},
        {{"-h", "abc", "doc"}, "Argument is not a valid floating point number\n"},
        {{"-h", "nan", "doc"}, "Argument is not a valid floating point number\n"},
        {{"doc", "-h"}, "Argument is not a valid floating point number\n"},
    };
    for (const auto& r : rows) {
        test_machine m;
        m.input.files["doc"] = {247};
        const auto run = parse(m, r.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, error_text(r.message)) << r.args[0] << " " << r.args[1];
    }
}

TEST(Options, IllegalFlagsGoToStandardOutputAsTyped) {
    test_machine m;
    m.input.files["doc"] = {247};
    const auto run = parse(m, {"-Z", "-", "-q5", "doc"});
    EXPECT_EQ(run.status, -1);
    // A lone "-" has no letter, so the NUL that ends the argument is printed as the flag. It is
    // added as a string of length one because a literal would be cut short at it.
    EXPECT_EQ(run.out, std::string("Z is not a legal flag\n") + std::string(1, '\0') +
                           " is not a legal flag\nq is not a legal flag\n");
}

TEST(Options, IllegalFlagTakesNoValue) {
    test_machine m;
    const auto run = parse(m, {"-z", "5", "doc"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "z is not a legal flag\n");
    EXPECT_EQ(run.err, error_text("\ndvipeek: can't find DVI file \"5.dvi\"\n\n"));
    // The 5 is not taken as the value of -z but as the document, tried as typed and then with
    // .dvi. Its absence is fatal, so "doc" is never looked for.
    EXPECT_EQ(m.recording.opened, (std::vector<std::string>{"5", "5.dvi"}));
}

TEST(Options, FileLookupAppendsDvi) {
    test_machine m;
    m.input.files["doc.dvi"] = {247, 2};
    EXPECT_EQ(parse(m, {"doc"}).status, -1);
    // The name kept is the one that opened, not the one typed.
    EXPECT_EQ(settings.dvi_name, "doc.dvi");
    EXPECT_EQ(dvi_input.dvi_file->get(), 247);

    test_machine missing;
    const auto run = parse(missing, {"doc.dvi"});
    EXPECT_EQ(run.status, 1);
    // The ending is added even to a name that already has it, and the message shows the last name
    // tried.
    EXPECT_EQ(run.err, error_text("\ndvipeek: can't find DVI file \"doc.dvi.dvi\"\n\n"));
}

TEST(Options, LaterFileReplacesEarlierAndMissingLaterOneIsFatal) {
    test_machine m;
    m.input.files["a"] = {1};
    m.input.files["b"] = {2};
    // Each file name is opened as it is met, and the stream left at the end is that of the last.
    EXPECT_EQ(parse(m, {"a", "b"}).status, -1);
    EXPECT_EQ(dvi_input.dvi_file->get(), 2);

    test_machine again;
    again.input.files["a"] = {1};
    // The file already open does not help: a later name that is missing still ends the run.
    EXPECT_EQ(parse(again, {"a", "c"}).status, 1);
}

TEST(Options, UsageWithoutFile) {
    test_machine m;
    // The 1 belongs to -x, so no argument is left to be the file.
    const auto run = parse(m, {"-b", "-x", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "\nusage: dvipeek [-a area] [-b] [-h n][-p] [-r] [-f n] [-t n] [-x n] dvifile\n\n");
}

TEST(Options, AreaAndThresholdAsLastArgumentKeepTheirValues) {
    test_machine m;
    m.input.files["doc"] = {247};
    settings.font_dir = "from-env\\";
    // Unlike -f, -t and -h, a final -c without a value is no error and leaves the 4 set before it.
    EXPECT_EQ(parse(m, {"-c", "4", "doc", "-c"}).status, -1);
    EXPECT_EQ(settings.revamp_threshold, 4);
    test_machine again;
    again.input.files["doc"] = {247};
    // Set after the machine is made and before parsing, as a directory from the environment would
    // be; the first -a replaces it, and the last, without a value, changes nothing.
    settings.font_dir = "from-env\\";
    EXPECT_EQ(parse(again, {"-a", "fonts/", "doc", "-a"}).status, -1);
    EXPECT_EQ(settings.font_dir, "fonts/");
}

TEST(Options, LongNamesDoNotOverflowTheMessage) {
    test_machine m;
    const std::string name(5000, 'n');
    const auto run = parse(m, {name.c_str()});
    EXPECT_EQ(run.status, 1);
    // The whole name must appear, with the ending and the closing quote, so a message cut to a
    // fixed length would fail.
    EXPECT_NE(run.err.find(name + ".dvi\""), std::string::npos);
}

}  // namespace
