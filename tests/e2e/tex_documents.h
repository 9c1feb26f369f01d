// Documents typeset by TeX in the test and previewed from the TeX drive as a user would:
// a scratch directory, a font cache of the test's own, and runs compared band by band.
// Skips where dvipeek has no TeX drive or no TeX installation is there.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/processes.h"

namespace test_support {

// Enter at the prompt, then Space for the middle band and Space for the bottom band.
inline const std::string three_bands = "\n  ";

int lit_pixels(const platform::picture& picture);

class tex_documents : public testing::Test {
protected:
    void SetUp() override;

    // The document typeset in the scratch directory by plain TeX or LaTeX; its path
    // without the suffix.
    std::string typeset(const std::string& name, const std::string& engine, const std::string& source);

    // A font cache of the test's own, whatever the installation's mktex.cnf chooses.
    std::map<std::string, std::string> cache(const std::string& name) const;
    std::vector<std::string> environment() const { return test_environment(cache("cache")); }

    // dvipeek with no FONTDIR and no drive setting (an empty variable counts as unset),
    // through three_bands.
    process_result preview(const std::vector<std::string>& args, std::map<std::string, std::string> env = {});
    process_result preview_from(const std::string& font_dir, const std::vector<std::string>& args);

    // Every byte dvipeek writes to a terminal (tmux's, recorded by script) up to its
    // prompt, previewing the document of the scratch directory with the exports of
    // `exports` ("NAME='value' ...").
    std::string written_before_the_prompt(const std::string& document, const std::string& exports = "");

    static void expect_same_run(const process_result& got, const process_result& expected,
                                const std::string& what);

    scratch_directory work;
};

}  // namespace test_support
