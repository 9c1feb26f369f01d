// The manual pages: man formats them without a warning, and they keep up with the
// programs (every setting the stand-in machine reads, every option of dvipeek-fonts).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "dvipeek-fonts/command_line.h"
#include "dvipeek-fonts/external_tool.h"
#include "e2e/process.h"
#include "fonts_tool/fonts_tool_support.h"

namespace fs = std::filesystem;

namespace {

const char* const pages[] = {"man/dvipeek.1", "man/dvipeek-fonts.1"};

std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The page's source with roff's escaped minus signs as plain ones.
std::string page_text(const std::string& page) {
    std::string text = text_of(source_path(page));
    // The search restarts at the beginning after each replacement and ends because every pass
    // removes one backslash: \-\-help becomes -\-help, then --help. Without this the searches for
    // option names would miss the page's escaped form.
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    return text;
}

bool man_installed() {
    const work_directory work;
    const tool_run run = run_tool({"man", "--version"}, work.path());
    return run.started && run.status == 0;
}

TEST(ManualPages, ManFormatsThemWithoutAWarning) {
    if (!man_installed()) GTEST_SKIP() << "man is not on PATH (Debian's man-db and groff-base)";
    const work_directory work;
    for (const char* page : pages) {
        // -l takes the page as a local file instead of looking it up in the manual path, and the
        // fixed locale keeps the caller's own from changing the result. Warnings arrive on the
        // error stream, so that must stay empty as well as the status being 0.
        const tool_run run = run_tool({"man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", source_path(page)},
                                      work.path(), environment_with({{"LC_ALL", "C.UTF-8"}, {"MANROFFSEQ", ""}}));
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.status, 0) << page;
        EXPECT_EQ(run.err, "") << page;
        // A run that printed nothing would pass both checks above, so some real output is required
        // too.
        EXPECT_GT(run.out.size(), 1000u) << page << ": the formatted page";
    }
}

// Every DVIPEEK_ setting named in the stand-in machine's sources.
std::set<std::string> settings_read_by_the_machine() {
    // The opening quote is matched but kept out of group 1, so only string literals count and the
    // bare name is stored. No closing quote is required.
    const std::regex setting_name(R"re("(DVIPEEK_[A-Z_]+))re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(source_path("src/platform"))) {
        if (!entry.is_regular_file()) continue;
        // The text needs a name of its own: the regex iterators point into it and would dangle on
        // a temporary.
        const std::string text = text_of(entry.path().string());
        for (std::sregex_iterator m(text.begin(), text.end(), setting_name), end; m != end; ++m) {
            names.insert((*m)[1]);
        }
    }
    return names;
}

TEST(ManualPages, DvipeekDescribesEverySettingOfTheMachine) {
    const std::set<std::string> names = settings_read_by_the_machine();
    // With no names found the loop below would check nothing and pass; this bound catches a moved
    // directory or a changed way of naming settings.
    EXPECT_GE(names.size(), 6u) << "DVIPEEK_ADAPTER, _DRIVE_, _MONITOR, _PHOSPHOR, _SNAPSHOT, _TERMINAL_GRAPHICS";
    const std::string page = page_text("man/dvipeek.1");
    const std::string readme = text_of(source_path("README.md"));
    for (const std::string& name : names) {
        // Only a line that starts with the bold macro counts, not a mention in running text. The
        // name may be followed by more, as .BI needs for DVIPEEK_DRIVE_ with a variable part in
        // italics.
        const bool entry = page.find("\n.B " + name) != std::string::npos ||
                           page.find("\n.BI " + name) != std::string::npos;
        EXPECT_TRUE(entry) << name << " has no entry of its own in man/dvipeek.1";
        EXPECT_NE(readme.find(name), std::string::npos) << name << " in README.md";
    }
}

TEST(ManualPages, DvipeekFontsDescribesEveryOptionOfItsHelp) {
    const std::regex long_option(R"(--[a-z]+)");
    const std::string help = help_text;
    const std::string page = page_text("man/dvipeek-fonts.1");
    int options = 0;
    for (std::sregex_iterator m(help.begin(), help.end(), long_option), end; m != end; ++m, ++options) {
        EXPECT_NE(page.find(m->str()), std::string::npos) << m->str() << " in man/dvipeek-fonts.1";
    }
    // Counts matches in the help text, so an option named twice counts twice. It keeps the loop
    // from passing on a help text without long options.
    EXPECT_GE(options, 6);
}

}  // namespace
