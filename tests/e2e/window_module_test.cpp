// The window monitor's module: it and SDL2 are loaded only when a window is asked for, so
// that a headless or terminal run maps none of SDL2's libraries.
#include <gtest/gtest.h>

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

}  // namespace
