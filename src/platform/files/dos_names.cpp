#include "platform/files/dos_names.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::optional<char> drive_letter(const std::string& dos_name) {
    const bool has_drive =
        dos_name.size() >= 2 && dos_name[1] == ':' && std::isalpha(static_cast<unsigned char>(dos_name[0]));
    if (!has_drive) return std::nullopt;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(dos_name[0])));
}

std::optional<std::string> drive_directory(char letter, const environment_lookup& environment) {
    auto directory = environment(std::string("DVIPEEK_DRIVE_") + letter);
    if (!directory || directory->empty()) return std::nullopt;
    return directory;
}

std::optional<std::string> host_path_for(const std::string& dos_name, const environment_lookup& environment) {
    // The host takes a path as a C string, which a NUL would end early: the name would
    // open another file, the one named by what stands before it.
    if (dos_name.find('\0') != std::string::npos) return std::nullopt;
    std::string path = dos_name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const auto letter = drive_letter(path);
    if (!letter) return path;
    // A drive no setting maps is not there: taking the name as it stands would find a
    // relative directory named like the drive.
    const auto base_directory = drive_directory(*letter, environment);
    if (!base_directory) return std::nullopt;
    std::string rest = path.substr(2);
    std::string base = *base_directory;
    if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    if (base.back() != '/') base += '/';
    return base + rest;
}

}  // namespace platform
