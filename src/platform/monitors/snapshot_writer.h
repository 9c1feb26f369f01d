// A monitor that writes the card's graphics picture before each wait for a key to the
// next numbered file of a pattern, from 1.
#pragma once

#include <string>

#include "platform/card/picture.h"
#include "platform/monitors/monitor.h"
#include "platform/monitors/snapshot_pattern.h"

namespace platform {

class snapshot_writer final : public monitor {
public:
    explicit snapshot_writer(snapshot_pattern pattern) : pattern_(std::move(pattern)) {}

    // Whether the first file can be written, tried by creating it (and removing it again
    // if it was not there before); what is wrong, or empty.
    std::string check_first_file() const;
    // The picture in the next file; what went wrong, or empty.
    std::string write(const picture& shown);

    // A graphics picture written; text mode shows nothing to write.
    std::string present(const picture& shown) override {
        return shown.graphics() ? write(shown) : std::string();
    }
    bool shows_mode_changes() const override { return false; }

private:
    snapshot_pattern pattern_;
    int next_ = 1;
};

}  // namespace platform
