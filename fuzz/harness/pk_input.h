// The PK fuzz target's entry point: one input is a PK file, defined as a font through a
// fnt_def and the real font definition, after which every glyph its directory lists is
// decoded, reduced when revamp_on is set, and drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/harness/run_outcome.h"

namespace fuzz {

run_outcome run_pk_input(const std::uint8_t* data, std::size_t size, bool revamp_on);

}  // namespace fuzz
