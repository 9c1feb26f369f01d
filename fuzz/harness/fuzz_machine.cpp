/*
 * Connects a run's files to a lookup function and condenses the way the run ended into a
 * run_outcome.
 */
#include "fuzz/harness/fuzz_machine.h"

#include "common/program.h"
#include "hercules/hercules.h"
#include "platform/stream.h"

namespace fuzz {

void fuzz_machine::serve_files(std::function<const std::vector<std::uint8_t>*(const std::string&)> file_for) {
    input.open = [file_for =
                      std::move(file_for)](const std::string& dos_name) -> std::unique_ptr<platform::stream> {
        const std::vector<std::uint8_t>* bytes = file_for(dos_name);
        if (bytes == nullptr) return nullptr;
        return platform::memory_stream(*bytes);
    };
}

run_outcome fuzz_machine::run(const std::function<void()>& f) {
    run_outcome outcome;
    const std::optional<int> status = scripted::run_to_end(f);
    // Without a status, ended is false and status reads 0, so ended has to be looked at first.
    outcome.ended = status.has_value();
    outcome.status = status.value_or(0);
    outcome.err_writes = std::move(recording.err_writes);
    // The program's own flag and the last mode the machine recorded are reported separately, since
    // they can disagree.
    outcome.graphics_on = program.graphics_on;
    outcome.text_mode = recording.last_mode == mode_text_on;
    return outcome;
}

}  // namespace fuzz
