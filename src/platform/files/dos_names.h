// DOS file names on a host file system: "\" separates directories, and a drive prefix
// "X:" stands for the host directory named by DVIPEEK_DRIVE_X; a drive it does not name
// holds no files (but for the TeX drive, platform/files/tex_drive.h).
#pragma once

#include <string>

#include "platform/environment.h"

namespace platform {

// The drive letter of a DOS name, in upper case; none for a name without a drive.
std::optional<char> drive_letter(const std::string& dos_name);
// The host directory a setting maps the drive to; none when no setting does.
std::optional<std::string> drive_directory(char letter, const environment_lookup& environment);

// The host path of a DOS name; none on a drive that is not there, and none for a name
// holding NUL, which names no file.
std::optional<std::string> host_path_for(const std::string& dos_name, const environment_lookup& environment);

}  // namespace platform
