// DVIPEEK_SNAPSHOT: a file name with one printf integer conversion for the frame number
// (out/frame-%04d.png), whose extension chooses the format.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class snapshot_format { pbm, png };

struct snapshot_pattern {
    std::string before;      // literal text, "%%" already made "%"
    std::string conversion;  // the conversion, as written: "%04d"
    std::string after;
    snapshot_format format = snapshot_format::pbm;

    std::string name_for(int number) const;
};

struct snapshot_pattern_parse {
    std::optional<snapshot_pattern> pattern;
    std::string error;  // why the text is no pattern; empty when it is one
};

snapshot_pattern_parse parse_snapshot_pattern(std::string_view text);

}  // namespace platform
