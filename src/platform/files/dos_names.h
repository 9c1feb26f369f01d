// DOS file names on a host file system: "\" separates directories, and a drive prefix
// "X:" stands for the host directory named by DVIPEEK_DRIVE_X; a drive it does not name
// holds no files.
#pragma once

#include <string>

#include "platform/environment.h"

namespace platform {

// The host path of a DOS name; none on a drive that is not there.
std::optional<std::string> host_path_for(const std::string& dos_name, const environment_lookup& environment);

}  // namespace platform
