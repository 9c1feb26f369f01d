// The host machine's settings from the environment, and the choice of monitor.
#include "platform/host/host_settings.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/files/tex_drive.h"
#include "platform/monitors/select.h"
#include "support/environment_table.h"

namespace {

using platform::adapter_kind;

using test_support::lookup_in;

TEST(HostSettings, EmptyOrUnsetVariablesGiveTheDefaults) {
    // An empty value counts as unset, so both tables must give the same settings.
    for (const auto& values : {std::map<std::string, std::string>{},
                               {{"DVIPEEK_ADAPTER", ""},
                                {"DVIPEEK_MONITOR", ""},
                                {"DVIPEEK_SNAPSHOT", ""},
                                {"DVIPEEK_VERSION", ""},
                                {"DVIPEEK_WATCH", ""},
                                {"DVIPEEK_STATUS", ""}}}) {
        const auto read = platform::read_host_settings(lookup_in(values));
        // An empty error means that the settings were accepted.
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.settings.adapter, adapter_kind::hercules);
        EXPECT_EQ(read.settings.monitor, "auto");
        EXPECT_FALSE(read.settings.snapshot);
        EXPECT_FALSE(read.settings.version_only);
        EXPECT_EQ(read.settings.watch, platform::watch_setting::off);
        // The status is the one switch here that is on unless asked off.
        EXPECT_TRUE(read.settings.status);
    }
}

TEST(HostSettings, WatchIsOnOffOrAuto) {
    using platform::watch_setting;
    // The value "auto" maps to automatic, since auto is a reserved word and cannot name an
    // enumerator.
    for (const auto& [value, watch] :
         {std::pair{"on", watch_setting::on}, std::pair{"off", watch_setting::off},
          std::pair{"auto", watch_setting::automatic}}) {
        const auto read = platform::read_host_settings(lookup_in({{"DVIPEEK_WATCH", value}}));
        EXPECT_EQ(read.error, "") << value;
        EXPECT_EQ(read.settings.watch, watch) << value;
    }
}

TEST(HostSettings, ReadsEachVariable) {
    // Four variables in one table show that reading one does not disturb another.
    const auto read = platform::read_host_settings(lookup_in({{"DVIPEEK_ADAPTER", "none"},
                                                              {"DVIPEEK_MONITOR", "window"},
                                                              {"DVIPEEK_SNAPSHOT", "s/%03d.png"},
                                                              {"DVIPEEK_STATUS", "off"}}));
    EXPECT_FALSE(read.settings.status);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.settings.adapter, adapter_kind::none);
    EXPECT_EQ(read.settings.monitor, "window");  // whether there is such a monitor is the choice's to say
    ASSERT_TRUE(read.settings.snapshot);
    // The frame number goes through the pattern's own conversion: %03d turns 7 into 007.
    EXPECT_EQ(read.settings.snapshot->name_for(7), "s/007.png");
    EXPECT_EQ(platform::read_host_settings(lookup_in({{"DVIPEEK_ADAPTER", "hercules"}})).settings.adapter,
              adapter_kind::hercules);
    // Only the value 1 is known to ask for the version; "yes" is refused in the next test.
    EXPECT_TRUE(platform::read_host_settings(lookup_in({{"DVIPEEK_VERSION", "1"}})).settings.version_only);
    EXPECT_TRUE(platform::read_host_settings(lookup_in({{"DVIPEEK_STATUS", "on"}})).settings.status);
}

TEST(HostSettings, NamesTheVariableThatMakesNoSense) {
    struct bad {
        std::string name, value, error;
    };
    // Each message repeats the variable and its value and then names what is accepted. Values are
    // matched by case, so "Hercules" and "ON" are refused although their lower-case forms are
    // valid. The texts are compared whole, so a change of wording must be made here too.
    for (const auto& b :
         {bad{"DVIPEEK_ADAPTER", "cga", "DVIPEEK_ADAPTER=cga: no such adapter (hercules, none)"},
          bad{"DVIPEEK_ADAPTER", "Hercules", "DVIPEEK_ADAPTER=Hercules: no such adapter (hercules, none)"},
          bad{"DVIPEEK_VERSION", "yes", "DVIPEEK_VERSION=yes: set it to 1 to print the version"},
          bad{"DVIPEEK_WATCH", "yes", "DVIPEEK_WATCH=yes: set it to on, off or auto"},
          bad{"DVIPEEK_WATCH", "ON", "DVIPEEK_WATCH=ON: set it to on, off or auto"},
          bad{"DVIPEEK_STATUS", "no", "DVIPEEK_STATUS=no: no such status setting (on, off)"},
          bad{"DVIPEEK_SNAPSHOT", "shot.png",
              "DVIPEEK_SNAPSHOT=shot.png: needs an integer conversion such as %04d for the frame number"}}) {
        EXPECT_EQ(platform::read_host_settings(lookup_in({{b.name, b.value}})).error, b.error);
    }
}

TEST(HostSettings, TexDriveIsOnWhereTheBuildHasItAndOffWhenAskedOff) {
    // The expectations follow the build, so that the test holds with and without kpathsea.
    const bool built = platform::tex_drive::built_in();
    EXPECT_EQ(platform::read_host_settings(lookup_in({})).settings.tex_drive, built);
    EXPECT_EQ(platform::read_host_settings(lookup_in({{"DVIPEEK_TEX_DRIVE", ""}})).settings.tex_drive, built);
    // Asking for off is accepted in either build, even where there is nothing to switch off.
    const auto off = platform::read_host_settings(lookup_in({{"DVIPEEK_TEX_DRIVE", "off"}}));
    EXPECT_EQ(off.error, "");
    EXPECT_FALSE(off.settings.tex_drive);
    const auto on = platform::read_host_settings(lookup_in({{"DVIPEEK_TEX_DRIVE", "on"}}));
    // Asking for on in a build without the drive is an error, not a silent fallback, and the
    // setting stays false.
    EXPECT_EQ(on.error, built ? "" : "DVIPEEK_TEX_DRIVE=on: this dvipeek was built without kpathsea");
    EXPECT_EQ(on.settings.tex_drive, built);
    // An unknown value gets the same message whatever the build: it is refused as a word before
    // the question whether the drive exists matters. "0" is no other way to say off.
    for (const std::string value : {"yes", "ON", "0"}) {
        EXPECT_EQ(platform::read_host_settings(lookup_in({{"DVIPEEK_TEX_DRIVE", value}})).error,
                  "DVIPEEK_TEX_DRIVE=" + value + ": no such choice (on, off)");
    }
}

TEST(MonitorChoice, KnowsItsNamesAndListsThemForAnyOther) {
    // The lookup is empty, so the choice cannot depend on the environment of the person who runs
    // the tests.
    const platform::monitor_surroundings surroundings{false, lookup_in({})};
    // The empty name is accepted like auto, so a caller may pass an unset value on.
    for (const std::string name : {"", "auto", "none"}) {
        EXPECT_EQ(platform::select_monitor(name, surroundings).error, "") << name;
    }
    const auto unknown = platform::select_monitor("vga", surroundings);
    // A refused name gives an error and no monitor; there is no fallback to auto.
    EXPECT_EQ(unknown.chosen, nullptr);
    // rfind from position 0 finds the text only at the very start, so a result of 0 means "begins
    // with". The names after none are left open.
    EXPECT_EQ(unknown.error.rfind("DVIPEEK_MONITOR=vga: no such monitor (auto, none", 0), 0u)
        << unknown.error;
}

}  // namespace
