// libFuzzer target: a DVI file, with its modes chosen by the input's first bytes, through
// start-up and every page the scripted keys reach.
#include <cstddef>
#include <cstdint>

#include "fuzz/harness/dvi_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::require_clean_end(fuzz::run_dvi_input(data, size));
    return 0;
}
