// Where the window module is looked for: only absolute places, never the current directory.
#include <gtest/gtest.h>

#include "platform/monitors/window/window_monitor.h"

namespace {

bool absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

TEST(WindowModulePlaces, beside_the_program_or_where_installed_and_always_absolute) {
    if (!platform::window_monitor_built_in()) GTEST_SKIP() << "built without SDL2: there is no module";
    const auto beside = platform::window_module_places("/opt/tex/bin/dvipeek");
    ASSERT_EQ(beside.size(), 2u);
    // As installed (the library directory differs between systems), then as built.
    EXPECT_TRUE(beside[0].starts_with("/opt/tex/bin/../") && beside[0].ends_with("/dvipeek/dvipeek-window.so"))
        << beside[0];
    EXPECT_EQ(beside[1], "/opt/tex/bin/dvipeek-window.so");
    // A program whose place is unknown, or known only relative to somewhere, looks only
    // where the module was installed to.
    for (const auto& program : std::vector<std::optional<std::string>>{std::nullopt, "", "dvipeek", "./dvipeek",
                                                                       "bin/dvipeek"}) {
        const auto places = platform::window_module_places(program);
        ASSERT_EQ(places.size(), 1u) << program.value_or("(none)");
        EXPECT_TRUE(absolute(places[0])) << places[0];
        EXPECT_TRUE(places[0].ends_with("/dvipeek/dvipeek-window.so")) << places[0];
    }
}

}  // namespace
