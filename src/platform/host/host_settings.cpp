/*
 * Builds the host's settings from environment variables through a lookup the caller passes in. The
 * variables are taken in a fixed order, and the first value that makes no sense ends the reading.
 * What was read before it stays filled in, so the error must be looked at before the settings are
 * used. The TeX drive comes last, through a reader that also works alone.
 */
#include "platform/host/host_settings.h"

#include "platform/files/tex_drive.h"

namespace platform {

namespace {

std::string setting(const environment_lookup& environment, const std::string& name) {
    return environment(name).value_or("");
}

}  // namespace

host_settings_read read_host_settings(const environment_lookup& environment) {
    host_settings_read read;
    if (const std::string version = setting(environment, "DVIPEEK_VERSION"); version == "1") {
        read.settings.version_only = true;
    } else if (!version.empty()) {
        read.error = "DVIPEEK_VERSION=" + version + ": set it to 1 to print the version";
        return read;
    }
    const std::string adapter = setting(environment, "DVIPEEK_ADAPTER");
    // Names match exactly: "hercules" and an empty value keep the default, while "Hercules" is an
    // error.
    if (adapter == "none") {
        read.settings.adapter = adapter_kind::none;
    } else if (!adapter.empty() && adapter != "hercules") {
        read.error = "DVIPEEK_ADAPTER=" + adapter + ": no such adapter (hercules, none)";
        return read;
    }
    // Any name passes here; unlike the adapter's, it is not checked against a list.
    if (const std::string monitor = setting(environment, "DVIPEEK_MONITOR"); !monitor.empty()) {
        read.settings.monitor = monitor;
    }
    if (const std::string watch = setting(environment, "DVIPEEK_WATCH"); watch == "on") {
        read.settings.watch = watch_setting::on;
    } else if (watch == "auto") {
        read.settings.watch = watch_setting::automatic;
    } else if (!watch.empty() && watch != "off") {
        read.error = "DVIPEEK_WATCH=" + watch + ": set it to on, off or auto";
        return read;
    }
    if (const std::string status = setting(environment, "DVIPEEK_STATUS"); status == "off") {
        read.settings.status = false;
    } else if (!status.empty() && status != "on") {
        read.error = "DVIPEEK_STATUS=" + status + ": no such status setting (on, off)";
        return read;
    }
    if (const std::string snapshot = setting(environment, "DVIPEEK_SNAPSHOT"); !snapshot.empty()) {
        auto parsed = parse_snapshot_pattern(snapshot);
        read.settings.snapshot = std::move(parsed.pattern);
        read.error = std::move(parsed.error);
        if (!read.error.empty()) return read;
    }
    tex_drive_setting tex = read_tex_drive_setting(environment);
    read.settings.tex_drive = tex.on;
    // Replaces the error outright, which loses nothing: every failure above has already returned.
    read.error = std::move(tex.error);
    return read;
}

// On by default where the build has it; asked for by name, it must be there.
tex_drive_setting read_tex_drive_setting(const environment_lookup& environment) {
    const std::string value = setting(environment, "DVIPEEK_TEX_DRIVE");
    // Unset gives whatever the build has, and "off" is off in every build. A value such as "yes"
    // leaves the drive on where it is built in, but with an error beside it.
    tex_drive_setting read{value != "off" && tex_drive::built_in(), ""};
    if (value.empty() || value == "off") return read;
    if (value != "on")
        read.error = "DVIPEEK_TEX_DRIVE=" + value + ": no such choice (on, off)";
    else if (!tex_drive::built_in())
        read.error = "DVIPEEK_TEX_DRIVE=on: this dvipeek was built without kpathsea";
    return read;
}

}  // namespace platform
