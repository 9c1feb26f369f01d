// The scripted machine as the tests configure it: files and the environment from maps, keys
// from a list (none left: the end of input, a break), every port write and every frame kept,
// the console collected; status reads from a script, or the emulated card behind the ports
// and display memory so that the adapter's work shows in the card's picture.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/scripted_machine.h"

namespace test_support {

using scripted::port_write;
using scripted::program_ended;

class test_machine : public scripted::scripted_machine {
public:
    explicit test_machine(scripted::display shown = scripted::display::plain) : scripted_machine(shown) {
        input.record_ports = true;
        input.record_frames = true;
    }

    // Runs f, which must end the program; returns its exit status (-1 if it returned).
    template <class F>
    int run_to_end(F&& f) {
        return scripted::run_to_end(f).value_or(-1);
    }
};

class card_test_machine : public test_machine {
public:
    card_test_machine() : test_machine(scripted::display::card) {}
};

// Distinct values in every byte, so a byte left alone is told from one written.
inline void fill_pattern(std::vector<std::uint8_t>& memory) {
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + 1);
}

}  // namespace test_support
