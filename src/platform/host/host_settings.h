// The settings of the host machine, from the environment: which card it has
// (DVIPEEK_ADAPTER), which monitor shows the card (DVIPEEK_MONITOR) and where snapshots
// of the picture go (DVIPEEK_SNAPSHOT), whether the machine watches the DVI file and
// previews it again when it changes (DVIPEEK_WATCH), whether drive D: is the TeX
// installation (DVIPEEK_TEX_DRIVE), whether the monitor shows where the view stands
// (DVIPEEK_STATUS), and whether the machine only tells its version
// (DVIPEEK_VERSION=1), as the previewer's own command line has no room for it. An empty
// variable counts as unset.
#pragma once

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/monitors/snapshot_pattern.h"

namespace platform {

enum class adapter_kind { hercules, none };
// automatic: on when a monitor shows the card to a person (the terminal or a window).
enum class watch_setting { off, on, automatic };

struct host_settings {
    adapter_kind adapter = adapter_kind::hercules;
    std::string monitor = "auto";
    std::optional<snapshot_pattern> snapshot;
    watch_setting watch = watch_setting::off;
    bool version_only = false;
    bool tex_drive = true;  // where this build has one
    bool status = true;     // the page and band in the window's title and on the terminal
};

struct host_settings_read {
    host_settings settings;
    std::string error;  // the first setting that makes no sense; empty when all do
};

host_settings_read read_host_settings(const environment_lookup& environment);

struct tex_drive_setting {
    bool on = false;
    std::string error;  // empty when the setting makes sense
};

// DVIPEEK_TEX_DRIVE alone, for the font tool, which looks where the previewer looks.
tex_drive_setting read_tex_drive_setting(const environment_lookup& environment);

}  // namespace platform
