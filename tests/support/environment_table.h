// Environments for the stand-in machine's parts, given as a table.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/environment.h"

namespace test_support {

// Looks a name up in `values`; a name not there is unset.
inline platform::environment_lookup lookup_in(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

}  // namespace test_support
