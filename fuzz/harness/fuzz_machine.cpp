#include "fuzz/harness/fuzz_machine.h"

#include "common/program.h"
#include "hercules/hercules.h"

namespace fuzz {

void fuzz_machine::port_out(std::uint16_t port, std::uint8_t value) {
    if (port == mode_port) last_mode = value;
}

run_outcome fuzz_machine::finish(run_outcome outcome) {
    outcome.err_writes = std::move(err_writes);
    outcome.graphics_on = program.graphics_on;
    outcome.text_mode = last_mode == mode_text_on;
    return outcome;
}

std::uint16_t fuzz_machine::read_key_code() {
    if (keys.empty()) {
        if (break_handler_ != nullptr) break_handler_();
        throw program_ended{-2};  // no handler installed: the run never reached start-up
    }
    const std::uint16_t key = keys.front();
    keys.pop_front();
    return key;
}

std::unique_ptr<platform::stream> fuzz_machine::open_file(const std::string& dos_name) {
    const std::vector<std::uint8_t>* bytes = file_for ? file_for(dos_name) : nullptr;
    if (bytes == nullptr) return nullptr;
    return platform::memory_stream(*bytes);
}

}  // namespace fuzz
