// Writes the card's graphics picture to the next numbered file of a pattern, from 1.
#pragma once

#include <string>

#include "platform/card/picture.h"
#include "platform/monitors/snapshot_pattern.h"

namespace platform {

class snapshot_writer {
public:
    explicit snapshot_writer(snapshot_pattern pattern) : pattern_(std::move(pattern)) {}

    // Whether the first file can be written, tried by creating it (and removing it again
    // if it was not there before); what is wrong, or empty.
    std::string check_first_file() const;
    // The picture in the next file; what went wrong, or empty.
    std::string write(const picture& shown);


private:
    snapshot_pattern pattern_;
    int next_ = 1;
};

}  // namespace platform
