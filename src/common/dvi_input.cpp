/*
 * Holds the one DVI input state and opens its file through the installed machine in at most two
 * tries.
 */
#include "common/dvi_input.h"

#include "platform/machine.h"

dvi_input_state dvi_input;

std::string open_dvi_file(const std::string& name) {
    auto& m = platform::machine();
    dvi_input.dvi_file = m.open_document(name);
    if (dvi_input.dvi_file) return name;
    const std::string with_extension = name + ".dvi";
    dvi_input.dvi_file = m.open_document(with_extension);
    // Given back whether or not this try opened, so callers must test dvi_file.
    return with_extension;
}
