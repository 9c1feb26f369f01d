// The scripted machine that the tests, fuzz targets, benchmarks and the fonts tool run the
// previewer on: a run goes to the machine it is given, and sees only what it is given.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/dvi_writer.h"
#include "support/program_run.h"

using namespace test_support;

namespace {

std::vector<std::uint8_t> one_page() {
    dvi_writer w;
    w.pre().bop(1).eop().post(10, 1000, 4);
    return w.bytes;
}

// A machine made later is the one installed; a run given the first still runs on it.
TEST(ScriptedMachine, APreviewRunsOnTheMachineItIsGivenNotTheLastOneMade) {
    test_machine given;
    given.input.files["doc.dvi"] = one_page();
    given.input.keys = {'q'};
    test_machine later;
    later.input.files["doc.dvi"] = one_page();
    EXPECT_EQ(run_program(given, {"doc"}), 1);
    EXPECT_NE(given.recording.out.find("Hit <CR> to begin preview..."), std::string::npos) << given.recording.out;
    EXPECT_EQ(given.recording.keys_read, 1);
    EXPECT_EQ(later.recording.out, "");
    EXPECT_TRUE(later.recording.opened.empty());

    test_machine started;
    started.input.files["doc.dvi"] = one_page();
    test_machine last;
    EXPECT_TRUE(scripted::start_previewer(started, {"doc"}));
    EXPECT_EQ(started.recording.lines_read, 1);
    EXPECT_EQ(last.recording.lines_read, 0);
}

// The previewer's FONTDIR is the one given, never the process's own.
TEST(ScriptedMachine, TheEnvironmentIsOnlyWhatTheRunIsGiven) {
    setenv("FONTDIR", "/from/the/process/", 1);
    test_machine m;
    EXPECT_EQ(m.environment("FONTDIR"), std::nullopt);
    m.input.env["FONTDIR"] = "given/";
    EXPECT_EQ(m.environment("FONTDIR"), "given/");
    m.input.lookup = [](const std::string& name) -> std::optional<std::string> { return name + "!"; };
    EXPECT_EQ(m.environment("FONTDIR"), "FONTDIR!");
    unsetenv("FONTDIR");
}

}  // namespace
