#include "platform/files/dos_names.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::optional<std::string> host_path_for(const std::string& dos_name, const environment_lookup& environment) {
    std::string path = dos_name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool has_drive = path.size() >= 2 && path[1] == ':' &&
                           std::isalpha(static_cast<unsigned char>(path[0]));
    if (!has_drive) return path;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    const auto drive_directory = environment(std::string("DVIPEEK_DRIVE_") + letter);
    // A drive no setting maps is not there: taking the name as it stands would find a
    // relative directory named like the drive.
    if (!drive_directory || drive_directory->empty()) return std::nullopt;
    std::string rest = path.substr(2);
    std::string base = *drive_directory;
    if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    if (base.back() != '/') base += '/';
    return base + rest;
}

}  // namespace platform
