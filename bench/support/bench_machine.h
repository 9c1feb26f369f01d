// The scripted machine as the benchmarks configure it: the emulated card behind the ports
// and display memory, files read from the host through the platform's own buffered
// streams with FONTDIR at the benchmark fonts, the console collected, and keys supplied by
// the benchmark itself, so that the time between two waits for a key is the work the
// program does for one band.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "driver/scripted_machine.h"

namespace bench {

// Where the benchmark documents and their fonts are.
std::string documents_dir();
std::string document(const std::string& name);  // without ".dvi", as a user types it

class bench_machine final : public scripted::scripted_machine {
public:
    // No key source ends the preview as q does.
    explicit bench_machine(std::function<std::uint16_t()> keys = nullptr);
};

}  // namespace bench
