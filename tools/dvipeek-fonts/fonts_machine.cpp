/*
 * Translates a DOS file name into a host path, using the scripted machine's host environment.
 */
#include "dvipeek-fonts/fonts_machine.h"

#include "platform/files/dos_names.h"

namespace dvipeek_fonts {

std::optional<std::string> host_path_of(const std::string& dos_name) {
    return platform::host_path_for(dos_name, scripted::host_environment);
}

}  // namespace dvipeek_fonts
