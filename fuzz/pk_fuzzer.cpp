// libFuzzer target: a PK file through its directory and the decoding, reduction and
// drawing of every glyph, once with the reduction and once without.
#include <cstddef>
#include <cstdint>

#include "fuzz/harness/pk_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const bool revamp_on : {true, false}) {
        fuzz::require_clean_end(fuzz::run_pk_input(data, size, revamp_on));
    }
    return 0;
}
