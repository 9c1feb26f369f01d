// Inputs the fuzzers once found wrong, kept in fuzz/regressions/{dvi,pk}, replayed through
// the fuzz targets' own entry points: each must end as every bad input must.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/harness/dvi_input.h"
#include "fuzz/harness/pk_input.h"
#include "support/image_files.h"

using test_support::file_bytes;

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> regressions(const std::string& kind) {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(DVIPEEK_SOURCE_DIR) / "fuzz/regressions" / kind)) {
        // Hidden files are passed over, so a placeholder that keeps the directory in version
        // control is not replayed as an input.
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path());
    }
    return files;
}

TEST(FuzzRegressions, DviInputsEndCleanly) {
    const auto files = regressions("dvi");
    // An empty directory would make the loop pass without replaying anything.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const auto bytes = file_bytes(path);
        EXPECT_EQ(fuzz::end_problem(fuzz::run_dvi_input(bytes.data(), bytes.size())), "");
    }
}

TEST(FuzzRegressions, PkInputsEndCleanly) {
    const auto files = regressions("pk");
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        const auto bytes = file_bytes(path);
        // Every font is replayed with revamp_on set and cleared, since an input may go wrong in
        // only one of the two.
        for (const bool revamp_on : {true, false}) {
            SCOPED_TRACE(path.filename().string() + (revamp_on ? " reduced" : " unreduced"));
            EXPECT_EQ(fuzz::end_problem(fuzz::run_pk_input(bytes.data(), bytes.size(), revamp_on)), "");
        }
    }
}

// The real documents and fonts must get through without any message: a harness that
// failed to serve fonts or to reach the pages would end every input early and hide faults.
TEST(FuzzHarness, RealDocumentsRunWithoutMessage) {
    for (const char* name : {"tests/fixtures/tex/pages.dvi", "tests/fixtures/tex/magstep.dvi",
                             "tests/fixtures/tex/magnified.dvi", "examples/example.dvi"}) {
        const auto dvi = file_bytes(fs::path(DVIPEEK_SOURCE_DIR) / name);
        // Not -p with -r: the last page may use a font that only an earlier page defines.
        for (const std::uint8_t flags : {0, 1, 2, 4, 2 | 4, 8 | 32 | 64 | 128}) {
            // Combined flags appear in the trace as their sum: 2 | 4 as 6, and 8 | 32 | 64 | 128
            // as 232.
            SCOPED_TRACE(std::string(name) + " flags " + std::to_string(flags));
            const auto input = fuzz::dvi_input_bytes(flags, 0, {}, dvi);
            const fuzz::run_outcome outcome = fuzz::run_dvi_input(input.data(), input.size());
            EXPECT_EQ(fuzz::end_problem(outcome), "");
            // Needed beside end_problem, which also accepts a run that ended before graphics came
            // on, as the cases of UncleanEndsAreCaught show.
            EXPECT_TRUE(outcome.graphics_on);
            // One proper error message is a clean end to end_problem, so it has to be looked for
            // separately. Warnings without "Err--" are let through.
            EXPECT_EQ(fuzz::err_text(outcome).find("Err--"), std::string::npos) << fuzz::err_text(outcome);
        }
    }
}

TEST(FuzzHarness, RealFontsDecodeWithoutMessage) {
    for (const char* name : {"tests/fixtures/pk/120/cmr10.pk", "tests/fixtures/pk/240/ecrm1000.pk"}) {
        const auto pk = file_bytes(fs::path(DVIPEEK_SOURCE_DIR) / name);
        for (const bool revamp_on : {true, false}) {
            SCOPED_TRACE(std::string(name) + (revamp_on ? " reduced" : " unreduced"));
            const fuzz::run_outcome outcome = fuzz::run_pk_input(pk.data(), pk.size(), revamp_on);
            EXPECT_EQ(fuzz::end_problem(outcome), "");
            // Stricter than for documents: any text at all fails, warnings included.
            EXPECT_EQ(fuzz::err_text(outcome), "");
        }
    }
}

// Tests the judge that the other tests rely on: end_problem must return an empty string for the
// clean cases and a reason for the others. If it accepted everything, the replays above would
// prove nothing.
TEST(FuzzHarness, UncleanEndsAreCaught) {
    // An error arrives as two pieces, a newline and then the line with a blank line after it. The
    // pieces stay separate, so a file name with the same words inside a single piece is not
    // mistaken for a message.
    const std::vector<std::string> message = {"\n", "dvipeek: Err-- stack underflow\n\n"};
    // Takes its first list by value, so message stays unchanged and can be used again in later
    // cases.
    const auto then = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct end_case {
        const char* what;
        fuzz::run_outcome outcome;
        bool clean;
    };
    // A clean end has status 1 and at most one message, which comes last, is not empty and is
    // followed by a blank line. The last two flags may both be true or both false, but true then
    // false means the run was left in graphics.
    const end_case cases[] = {
        {"silent end", {true, 1, {}, true, true}, true},
        {"one message after a warning",
         {true, 1, then({"Magnification of 2000 ignored.\n"}, message), true, true},
         true},
        {"a file name that looks like a message",
         {true, 1, {"240\\\ndvipeek: Err-- x.pk\n"}, false, false},
         true},
        {"returned", {false, 0, {}, false, false}, false},
        {"status 0", {true, 0, {}, false, false}, false},
        {"keys ran out before start-up", {true, -2, {}, false, false}, false},
        {"two messages", {true, 1, then(message, message), false, false}, false},
        {"a warning after the message", {true, 1, then(message, {"x.pk\n"}), false, false}, false},
        {"no blank line after the message", {true, 1, {"\n", "dvipeek: Err-- x\n"}, false, false}, false},
        {"empty message", {true, 1, {"\n", "dvipeek: Err-- \n\n"}, false, false}, false},
        {"left in graphics", {true, 1, message, true, false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only whether a reason is given is compared, not its wording, so the texts of end_problem
        // can change freely.
        EXPECT_EQ(fuzz::end_problem(c.outcome).empty(), c.clean) << fuzz::end_problem(c.outcome);
    }
}

}  // namespace
