#include "dvipeek-fonts/fonts_machine.h"

#include <cstdlib>

#include "platform/files/dos_names.h"

namespace dvipeek_fonts {

std::unique_ptr<platform::stream> fonts_machine::open_file(const std::string& dos_name) {
    const auto path = host_path_of(dos_name);
    return path ? platform::open_host_file(*path) : nullptr;
}

std::optional<std::string> fonts_machine::environment(const std::string& name) {
    return process_environment(name);
}

std::optional<std::string> process_environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> host_path_of(const std::string& dos_name) {
    return platform::host_path_for(dos_name, process_environment);
}

}  // namespace dvipeek_fonts
