// The manual pages: man formats them without a warning, and they keep up with the
// programs (every setting the stand-in machine reads, every option of dvipeek-fonts).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "dvipeek-fonts/command_line.h"
#include "fonts_tool/fonts_tool_support.h"
#include "support/processes.h"

using namespace dvipeek_fonts;
using namespace test_support;

namespace fs = std::filesystem;

namespace {

// Each word made of `letters` that follows `start` in the text, with the start.
std::set<std::string> words_after(const std::string& text, const std::string& start, const char* letters) {
    // A set, so a word that occurs several times in the text is kept once.
    std::set<std::string> words;
    // The search goes on one character after the last match, not after the word, so a start inside
    // a word found earlier counts too.
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        // When the word runs to the end of the text, end is npos; the count passed to substr is
        // then larger than what is left, and substr stops at the end.
        const std::size_t end = text.find_first_not_of(letters, at + start.size());
        words.insert(text.substr(at, end - at));
    }
    return words;
}

// Paths from the root of the sources; source_path makes them usable from the scratch directories
// the tests run man in.
const char* const pages[] = {"man/dvipeek.1", "man/dvipeek-fonts.1"};

// A file that cannot be opened gives an empty string, so the searches in it fail rather than the
// read.
std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The page's source with roff's escaped minus signs as plain ones.
std::string page_text(const std::string& page) {
    std::string text = text_of(source_path(page));
    // Each round shortens the text by one character, so searching again from the start comes to an
    // end. Afterwards an option written \-\-area in the source can be found as --area.
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    return text;
}

// Both checks are needed: started tells whether the command could be run at all, the status
// whether it worked.
bool man_installed() {
    const scratch_directory work;
    const process_run run = run_process({"man", "--version"}, work.path());
    return run.started && run.status == 0;
}

TEST(ManualPages, ManFormatsThemWithoutAWarning) {
    if (!man_installed()) GTEST_SKIP() << "man is not on PATH (Debian's man-db and groff-base)";
    const scratch_directory work;
    for (const char* page : pages) {
        // Here -l takes a file instead of a page name, and -Z stops after groff's formatting,
        // before the output is turned into terminal text. The fixed locale and the empty
        // MANROFFSEQ keep the caller's own language and preprocessor choice from changing the
        // result.
        const process_run run =
            run_process({"man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", source_path(page)},
                        work.path(), test_environment({{"LC_ALL", "C.UTF-8"}, {"MANROFFSEQ", ""}}));
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.status, 0) << page;
        EXPECT_EQ(run.err, "") << page;
        // A run that printed nothing would pass the two checks above, so the size shows that a
        // page was really formatted.
        EXPECT_GT(run.out.size(), 1000u) << page << ": the formatted page";
    }
}

// Every DVIPEEK_ setting named in the stand-in machine's sources.
std::set<std::string> settings_read_by_the_machine() {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(source_path("src/platform"))) {
        if (!entry.is_regular_file()) continue;
        // The opening quote is part of the start, so only names that begin a string literal are
        // found, not those in comments. The closing quote is not among the letters and ends the
        // name.
        for (const std::string& quoted :
             words_after(text_of(entry.path().string()), "\"DVIPEEK_", "ABCDEFGHIJKLMNOPQRSTUVWXYZ_")) {
            names.insert(quoted.substr(1));
        }
    }
    return names;
}

TEST(ManualPages, DvipeekDescribesEverySettingOfTheMachine) {
    const std::set<std::string> names = settings_read_by_the_machine();
    // Without a lower bound, a search that found no names would leave the loop below nothing to
    // check, and the test would pass.
    EXPECT_GE(names.size(), 6u)
        << "DVIPEEK_ADAPTER, _DRIVE_, _MONITOR, _PHOSPHOR, _SNAPSHOT, _TERMINAL_GRAPHICS";
    const std::string page = page_text("man/dvipeek.1");
    const std::string readme = text_of(source_path("README.md"));
    for (const std::string& name : names) {
        // The name must open a line of its own in bold. What follows it is left open, because a
        // setting such as DVIPEEK_DRIVE_ is a prefix that goes on with a variable part, set in
        // italics by .BI.
        const bool entry =
            page.find("\n.B " + name) != std::string::npos || page.find("\n.BI " + name) != std::string::npos;
        EXPECT_TRUE(entry) << name << " has no entry of its own in man/dvipeek.1";
        EXPECT_NE(readme.find(name), std::string::npos) << name << " in README.md";
    }
}

// The choices dvipeek names when a setting names none of them: "... (auto, none, ...)".
std::vector<std::string> choices_named_for(const std::string& setting) {
    // The previewer is made to list its choices itself, by a value that it does not know, so the
    // test needs no second copy of the list.
    const process_result r = run_dvipeek({"examples/example"}, "", {{setting, "no-such-choice"}});
    // The last parentheses are taken, since the message may hold others before the list.
    const std::size_t open = r.err.rfind('('), close = r.err.rfind(')');
    std::vector<std::string> choices;
    // No list gives no choices, which the caller reports through its check for at least two.
    if (open == std::string::npos || close == std::string::npos || close < open) return choices;
    std::stringstream list(r.err.substr(open + 1, close - open - 1));
    // Splitting "auto, none" at the comma leaves " none", so the leading spaces are cut off each
    // choice.
    for (std::string choice; std::getline(list, choice, ',');)
        choices.push_back(choice.substr(choice.find_first_not_of(' ')));
    return choices;
}

TEST(ManualPages, DvipeekDescribesEveryChoiceOfTheMonitorAndTheAdapter) {
    const std::string page = page_text("man/dvipeek.1");
    for (const char* setting : {"DVIPEEK_MONITOR", "DVIPEEK_ADAPTER"}) {
        const std::vector<std::string> choices = choices_named_for(setting);
        EXPECT_GE(choices.size(), 2u) << setting;
        const std::size_t entry = page.find("\n.B " + std::string(setting) + "\n");
        ASSERT_NE(entry, std::string::npos) << setting;
        // The entry reaches to the next .TP. If it is the last one, find gives npos and substr
        // takes the rest of the page, so a choice described under another setting does not count.
        const std::string described = page.substr(entry, page.find("\n.TP", entry + 1) - entry);
        for (const std::string& choice : choices) {
            // A choice stands alone after .B, or after .BR with punctuation behind it in roman.
            // The newline or space after the name keeps a longer word that begins with it from
            // matching.
            const bool named = described.find("\n.B " + choice + "\n") != std::string::npos ||
                               described.find("\n.BR " + choice + " ") != std::string::npos;
            EXPECT_TRUE(named) << setting << "=" << choice << " in man/dvipeek.1";
        }
    }
}

TEST(ManualPages, DvipeekFontsDescribesEveryOptionOfItsHelp) {
    const std::set<std::string> options = words_after(help_text, "--", "abcdefghijklmnopqrstuvwxyz");
    // The count is exact, so adding an option to the help fails here until the number and the list
    // beside it are brought up to date.
    EXPECT_EQ(options.size(), 6u) << "--area, --doubled, --help, --make, --screen, --version";
    const std::string page = page_text("man/dvipeek-fonts.1");
    for (const std::string& option : options) {
        EXPECT_NE(page.find(option), std::string::npos) << option << " in man/dvipeek-fonts.1";
    }
}

}  // namespace
