// The window monitor's module: it and SDL2 are loaded only when a window is asked for, so
// that a headless or terminal run maps none of SDL2's libraries.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/monitors/window/window_monitor.h"
#include "support/processes.h"

using namespace test_support;

namespace {

// What the run wrote to standard error, with the dynamic linker's account of every shared
// object it opened (LD_DEBUG=files), also those opened by dlopen.
std::string run_listing_libraries(const std::string& monitor) {
    return run_dvipeek({"examples/example"}, "\nq",
                       {{"DVIPEEK_MONITOR", monitor}, {"LD_DEBUG", "files"}, {"DISPLAY", ""}})
        .err;
}

bool sdl_opened(const std::string& listing) { return listing.find("file=libSDL2") != std::string::npos; }
bool module_opened(const std::string& listing) {
    return listing.find("/dvipeek-window.so") != std::string::npos;
}

TEST(WindowModule, OnlyAWindowLoadsTheModuleAndSdl) {
    if (!platform::window_monitor_built_in()) GTEST_SKIP() << "built without SDL2: there is no module";
    for (const char* monitor : {"none", "terminal", "auto"}) {
        const std::string listing = run_listing_libraries(monitor);
        EXPECT_FALSE(sdl_opened(listing)) << monitor;
        EXPECT_FALSE(module_opened(listing)) << monitor;
    }
    // Without a display the window cannot open; the module and SDL2 were there to say so.
    const std::string window = run_listing_libraries("window");
    EXPECT_NE(window.find("DVIPEEK_MONITOR=window: no display"), std::string::npos) << window;
    EXPECT_TRUE(module_opened(window));
    EXPECT_TRUE(sdl_opened(window));
}

// Without /proc (an empty one mounted over it in a mount namespace of the run's own) the
// program cannot tell its own place; modules planted where the old relative places led,
// from the current directory, are never opened.
TEST(WindowModule, WithoutTheProgramsPathNoModuleComesFromTheCurrentDirectory) {
    if (!platform::window_monitor_built_in()) GTEST_SKIP() << "built without SDL2: there is no module";
#ifdef DVIPEEK_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime needs /proc";
#endif
    const std::vector<std::string> private_mounts = {"unshare", "--map-root-user", "--mount"};
    std::vector<std::string> probe = private_mounts;
    probe.push_back("true");
    if (run_process(probe).status != 0) GTEST_SKIP() << "no private mount namespace here (unshare)";
    const scratch_directory dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("bin"));
    fs::create_directories(dir.file("lib/dvipeek"));
    for (const char* planted : {"bin/dvipeek-window.so", "lib/dvipeek/dvipeek-window.so"})
        fs::copy_file(build_path("dvipeek-window.so"), dir.file(planted));
    fs::copy_file(source_path("examples/example.dvi"), dir.file("bin/example.dvi"));
    std::vector<std::string> argv = private_mounts;
    argv.insert(argv.end(),
                {"sh", "-c", "mount -t tmpfs none /proc && cd bin && exec \"$0\" example", DVIPEEK_BINARY});
    const process_run run = run_process(
        argv, dir.path().string(),
        test_environment({{"DVIPEEK_MONITOR", "window"}, {"LD_DEBUG", "files"}, {"DISPLAY", ""}}), "\nq");
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.err.find("file=" + dir.path().string()), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("file=./"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("file=bin/"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 1);
    const std::string installed = platform::window_module_places(std::nullopt).at(0);
    if (!fs::exists(installed)) {
        EXPECT_NE(run.err.find("dvipeek: DVIPEEK_MONITOR=window: cannot load the window module: the program's "
                               "own path cannot be read (/proc/self/exe), and " +
                               installed),
                  std::string::npos)
            << run.err;
    }
}

}  // namespace
