// How the stand-in machine's parts look up an environment variable: the host process's
// environment in the program, a table in tests.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

using environment_lookup = std::function<std::optional<std::string>(const std::string&)>;

}  // namespace platform
