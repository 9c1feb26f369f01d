// The scripted machine as the fuzz targets configure it: a plain display memory, files
// served from the input, keys from a script (none left: a break), standard error kept one
// write at a time, so that one process runs input after input and can judge how each run
// ended.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/scripted_machine.h"
#include "fuzz/harness/run_outcome.h"

namespace fuzz {

class fuzz_machine final : public scripted::scripted_machine {
public:
    // The bytes of a file by its DOS name, or none when there is no such file; they must
    // outlive the machine's run.
    void serve_files(std::function<const std::vector<std::uint8_t>*(const std::string&)> file_for);

    // Runs f, which should end the program, and tells how the run ended.
    run_outcome run(const std::function<void()>& f);
};

}  // namespace fuzz
