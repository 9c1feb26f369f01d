// The host machine as the program sees it: the card behind its ports, the monitor and the
// snapshots that show the card's picture, and the settings it refuses before anything.
#include "platform/host/host_machine.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/program.h"
#include "common/scratch_directory.h"
#include "driver/program_session.h"
#include "driver/start_up.h"
#include "hercules/hercules.h"
#include "support/child_process.h"
#include "support/image_files.h"
#include "support/pictures.h"

using namespace test_support;
using tooling::scratch_directory;

namespace {

// Writes each call to standard error, which the tests read.
class logging_monitor final : public platform::monitor {
public:
    // Logs the size and the number of lit points, enough to tell which state of the screen was
    // shown. Standard error is unbuffered, so the lines come out in the order of the calls.
    std::string present(const platform::picture& shown) override {
        std::fprintf(stderr, "present %dx%d lit %zu\n", shown.width, shown.height, lit_points(shown).size());
        return {};
    }
    // Logged so that the tests can place it: after the last picture and before any closing error
    // message.
    void release() override { std::fprintf(stderr, "release\n"); }
};

// The parsed pattern is dereferenced unchecked, so callers must pass a valid one: a single integer
// conversion and a name that ends in .pbm or .png.
std::optional<platform::snapshot_writer> snapshots_to(const std::string& pattern) {
    return platform::snapshot_writer(*platform::parse_snapshot_pattern(pattern).pattern);
}

// Builds the machine from parts instead of the environment, so that the logging monitor can be put
// in. The program's state is reset once the machine is there, and the break handler is the
// program's own, which ends with status 1.
void install_host(std::optional<platform::snapshot_writer> snapshots) {
    platform::install_machine(platform::make_host_machine(platform::host_settings{},
                                                          std::make_unique<logging_monitor>(),
                                                          std::move(snapshots))
                                  .release());
    reset_program_state();
    platform::machine().set_break_handler(break_handler);
}

void plot_all(const std::set<point>& points) {
    for (const auto& [x, y] : points)
        herc_plot(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 1);
}

// What the start-up does once the prompt is answered.
void enter_graphics() {
    // Needs the installed machine, since detection goes through the card's ports. The exit codes
    // from 10 up tell a failed step in the child from the status 1 that the tests expect.
    if (herc_detect() != 1) std::_Exit(10);
    herc_graphics();
    // With this set, a break goes back through text mode and the log gains presents_text_on. The
    // text-mode test, which leaves it unset, has no such lines.
    program.graphics_on = true;
}

// The display switched off is no picture: monitors hear of the mode once it is back on.
// The text screen is blank but for the cursor's two scan lines in its first cell.
const std::string text_screen = "present 720x350 lit 18\n";
// Joined from text_screen, so it must stay below it: strings at this level are initialized in the
// order they are defined.
const std::string presents_graphics_on = text_screen +  // configuration 3: text mode still
                                         "present 720x348 lit 0\n";
// The width comes from the 45 character columns of the graphics mode: 45 * 16 = 720 points in
// graphics, but 45 * 9 = 405 in text.
const std::string presents_text_on =
    "present 405x348 lit 9\n"  // configuration 0: text mode, in the graphics mode's geometry
    + text_screen;             // the display on again

// The parameter is the file's extension with its dot, which also selects the format written.
class HostSnapshots : public testing::TestWithParam<std::string> {};

TEST_P(HostSnapshots, EveryWaitInGraphicsModeWritesTheNextFile) {
    const scratch_directory dir;
    const std::string pattern = dir.path().string() + "/shot-%d" + GetParam();
    auto child = start_on_pipes("ab", [&] {
        install_host(snapshots_to(pattern));
        enter_graphics();
        plot_all(f_shape());
        // The snapshot is written before the key is handed over, so shot-1 holds the F as plotted
        // up to this wait.
        if (platform::machine().read_key_code() != 'a') std::_Exit(11);
        herc_clear();
        herc_plot(5, 6, 1);
        if (platform::machine().read_key_code() != 'b') std::_Exit(12);
        // A wait that ends in a break still writes its file first. Nothing was plotted since the
        // second wait, so shot-3 repeats its picture.
        platform::machine().read_key_code();  // the end of input: a break, as q
    });
    const std::string log = read_to_end(child.output);
    EXPECT_EQ(wait_for_exit(child), 1);
    // Plotting alone presents nothing: the F appears once, at the first wait. The line with no lit
    // points comes from herc_clear, and the two with one point are the second and third waits.
    EXPECT_EQ(log, presents_graphics_on + "present 720x348 lit " + std::to_string(f_shape().size()) + "\n" +
                       "present 720x348 lit 0\n" + "present 720x348 lit 1\n" + "present 720x348 lit 1\n" +
                       presents_text_on + "release\n");
    const auto read = GetParam() == ".pbm" ? read_pbm : read_grey_png;
    const auto first = read(file_bytes(dir.path().string() + "/shot-1" + GetParam()));
    const auto third = read(file_bytes(dir.path().string() + "/shot-3" + GetParam()));
    ASSERT_TRUE(first && third);
    EXPECT_EQ(first->width, 720);
    EXPECT_EQ(first->height, 348);
    EXPECT_EQ(lit_points(*first), f_shape());
    EXPECT_EQ(lit_points(*third), (std::set<point>{{5, 6}}));
    EXPECT_TRUE(std::filesystem::exists(dir.path().string() + "/shot-2" + GetParam()));
    // The pictures presented while the break goes back to text mode write no files.
    EXPECT_FALSE(std::filesystem::exists(dir.path().string() + "/shot-4" + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Formats, HostSnapshots, testing::Values(".pbm", ".png"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Drops the dot, which is not allowed in a test name.
                             return info.param.substr(1);
                         });

TEST(HostSnapshotsInTextMode, WaitsWriteNoFile) {
    const scratch_directory dir;
    auto child = start_on_pipes("x", [&] {
        install_host(snapshots_to(dir.path().string() + "/shot-%d.pbm"));
        platform::machine().read_key_code();
        platform::machine().read_key_code();
    });
    // Two waits, for x and for the end of input, present the text screen twice.
    EXPECT_EQ(read_to_end(child.output), text_screen + text_screen + "release\n");
    EXPECT_EQ(wait_for_exit(child), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(HostSnapshotsThatFail, EndTheProgramInTextModeWithTheReasonLast) {
    const scratch_directory dir;
    const std::string folder = dir.path().string() + "/gone";
    // The folder exists when the machine is installed and is removed only once graphics are on, so
    // the failure comes in the middle of a run.
    std::filesystem::create_directory(folder);
    auto child = start_on_pipes("", [&] {
        install_host(snapshots_to(folder + "/shot-%d.png"));
        enter_graphics();
        std::filesystem::remove(folder);
        platform::machine().read_key_code();
    });
    // The message follows the return to text mode and the monitor's release, since text written
    // earlier could be lost with the graphics screen.
    EXPECT_EQ(read_to_end(child.output), presents_graphics_on + "present 720x348 lit 0\n" + presents_text_on +
                                             "release\ndvipeek: cannot write snapshot " + folder +
                                             "/shot-1.png: No such file or directory\n");
    EXPECT_EQ(wait_for_exit(child), 1);
}

// The settings are read by install_host_machine, in a child of the death test.
void install_with(const char* name, const char* value) {
    unsetenv("DVIPEEK_ADAPTER");
    unsetenv("DVIPEEK_SNAPSHOT");
    setenv("DVIPEEK_MONITOR", "none", 1);
    // Set last and with overwriting on, so that a test of DVIPEEK_MONITOR replaces the "none"
    // above.
    setenv(name, value, 1);
    platform::install_host_machine();
}

TEST(HostMachineDeathTest, RefusesASettingBeforeAnythingElse) {
    struct refused {
        const char *name, *value, *message;
    };
    // The messages are regular expressions, hence the escaped brackets. The leading ^ demands that
    // nothing was written before them. The list of monitors is matched only up to none, so more
    // names may follow. The last case shows that the folder is tried at the start, under the name
    // of the first frame, f1.
    for (const auto& r :
         {refused{"DVIPEEK_MONITOR", "vga", "^dvipeek: DVIPEEK_MONITOR=vga: no such monitor \\(auto, none"},
          refused{"DVIPEEK_ADAPTER", "cga",
                  "^dvipeek: DVIPEEK_ADAPTER=cga: no such adapter \\(hercules, none\\)\n$"},
          refused{"DVIPEEK_SNAPSHOT", "f-%s.pbm", "^dvipeek: DVIPEEK_SNAPSHOT=f-%s.pbm: needs exactly one"},
          refused{
              "DVIPEEK_SNAPSHOT", "/nonexistent-dvipeek/f%d.pbm",
              "^dvipeek: cannot write snapshot /nonexistent-dvipeek/f1.pbm: No such file or directory\n$"}}) {
        EXPECT_EXIT(install_with(r.name, r.value), testing::ExitedWithCode(1), r.message)
            << r.name << "=" << r.value;
    }
}

// A value typed into the environment could otherwise drive the terminal that shows it.
TEST(HostMachineDeathTest, RefusedSettingsShowControlCharactersOfTheirValueAsQuestionMarks) {
    EXPECT_EXIT(install_with("DVIPEEK_MONITOR",
                             "x\x1b]0;owned\x07\x9b"
                             "2J\xc2\x9b"
                             "1m"),
                testing::ExitedWithCode(1),
                "^dvipeek: DVIPEEK_MONITOR=x\\?]0;owned\\?\\?2J\\?1m: no such monitor");
    // The check on the file's ending has its own message, and the value is cleaned there too. The
    // per cent sign and the other printable characters stay as they are.
    EXPECT_EXIT(install_with("DVIPEEK_SNAPSHOT", "\x1b[2J%d.gif"), testing::ExitedWithCode(1),
                "^dvipeek: DVIPEEK_SNAPSHOT=\\?\\[2J%d.gif: must end in .pbm or .png\n$");
}

TEST(HostMachineDeathTest, WithoutACardTheEquipmentWordSaysColour) {
    // With no card, the write to the mode port goes nowhere and the status port reads as ff, an
    // empty bus. Bits 4 and 5 of the equipment word hold the display: 20 hex is colour with 80
    // columns, where a monochrome card would give 30.
    EXPECT_EXIT(
        {
            install_with("DVIPEEK_ADAPTER", "none");
            auto& m = platform::machine();
            m.port_out(0x3B8, 0x0A);
            std::fprintf(stderr, "equipment %x detect %d status %x\n", m.bios_equipment(), herc_detect(),
                         m.port_in(0x3BA));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^equipment 20 detect 0 status ff\n$");
}

}  // namespace
