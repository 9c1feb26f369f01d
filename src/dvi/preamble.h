// The first two bytes of a DVI file: pre and the format number.
#pragma once

#include <cstdint>

struct preamble_start {
    enum fault_t {
        none,
        no_pre,        // the file does not begin with pre
        wrong_format,  // format holds a number other than dvi_format
    } fault = none;
    std::int32_t format = 0;
};

// Reads pre and the format from the DVI file's current position, the start.
preamble_start read_preamble_start();
