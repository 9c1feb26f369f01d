// The companion's command line: GNU options, the uses of fonts chosen, usage errors.
#include <gtest/gtest.h>

#include "dvipeek-fonts/command_line.h"

using namespace dvipeek_fonts;

namespace {

// Lays the arguments out as main receives them: {"-s", "doc.dvi"} gives a count of 3 and four
// pointers, the last null and not counted.
command_line_read read_of(std::vector<std::string> args) {
    // Comes before any pointer is taken, since the insertion moves the strings that argv will
    // point into.
    args.insert(args.begin(), "dvipeek-fonts");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return read_command_line(static_cast<int>(args.size()), argv.data());
}

struct command_case {
    std::vector<std::string> args;
    request_kind kind;
    std::vector<font_use> uses;  // for a run
    std::string error;           // for a usage error
};

TEST(FontsCommandLine, ChoosesWhatToDo) {
    using enum request_kind;
    using enum font_use;
    // Uses are expected in the order first given, without repeats: -s -d -s gives screen, doubled.
    // With neither option both are expected, doubled first.
    const command_case cases[] = {
        {{"doc.dvi"}, run, {doubled, screen}, ""},
        {{"-s", "doc.dvi"}, run, {screen}, ""},
        {{"--doubled", "doc.dvi"}, run, {doubled}, ""},
        {{"-s", "-d", "-s", "doc.dvi"}, run, {screen, doubled}, ""},
        {{"--help"}, help, {}, ""},
        {{"doc.dvi", "--version"}, version, {}, ""},
        {{}, usage_error, {}, "no DVI file named"},
        {{"-a", "fonts/"}, usage_error, {}, "no DVI file named"},
        {{"-a", "fonts/", "--make", "out", "doc"},
         usage_error,
         {},
         "--area and --make both name the font directory; give one"},
        {{"--make=", "doc"}, usage_error, {}, "--make needs a directory"},
        {{"--frobnicate", "doc"}, usage_error, {}, ""},
        {{"doc", "-a"}, usage_error, {}, ""},
    };
    for (const command_case& c : cases) {
        const command_line_read read = read_of(c.args);
        const std::string shown = testing::PrintToString(c.args);
        EXPECT_EQ(read.kind, c.kind) << shown;
        // Checked for every row, so the usage errors with "" here expect the kind alone to tell of
        // the failure, with no text in error.
        EXPECT_EQ(read.error, c.error) << shown;
        // For other kinds the {} in the table is only a filler and is not compared.
        if (c.kind == run) {
            EXPECT_EQ(read.request.uses, c.uses) << shown;
        }
    }
}

TEST(FontsCommandLine, TakesDirectoriesAndFilesInAnyOrder) {
    const command_line_read area = read_of({"a.dvi", "--area", "d:\\pk\\", "b"});
    ASSERT_EQ(area.kind, request_kind::run);
    // The area is expected back unchanged, its closing backslash included.
    EXPECT_EQ(area.request.area, "d:\\pk\\");
    EXPECT_FALSE(area.request.make_dir.has_value());
    EXPECT_EQ(area.request.dvi_files, (std::vector<std::string>{"a.dvi", "b"}));

    const command_line_read make = read_of({"-m", "out", "c"});
    ASSERT_EQ(make.kind, request_kind::run);
    // Also fails if make_dir is unset, as an empty optional equals no string.
    EXPECT_EQ(make.request.make_dir, "out");
    EXPECT_EQ(make.request.dvi_files, (std::vector<std::string>{"c"}));

    // After "--" a name that begins with a dash is a file.
    const command_line_read dashed = read_of({"--", "-s"});
    // Read as an option, -s would leave no file named, which is a usage error.
    ASSERT_EQ(dashed.kind, request_kind::run);
    EXPECT_EQ(dashed.request.dvi_files, (std::vector<std::string>{"-s"}));
}

}  // namespace
