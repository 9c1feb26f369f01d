/*
 * Sets up a scripted machine with the emulated card, host files and the benchmark fonts, and takes
 * its keys from the caller's function.
 */
#include "support/bench_machine.h"

#include "platform/keys.h"

namespace bench {

std::string documents_dir() { return std::string(DVIPEEK_SOURCE_DIR) + "/bench/documents/"; }

std::string document(const std::string& name) { return documents_dir() + name; }

bench_machine::bench_machine(std::function<std::uint16_t()> keys)
    : scripted_machine(scripted::display::card) {
    input.env["FONTDIR"] = documents_dir() + "fonts/";
    use_host_files();
    if (keys) {
        // The wrapper's optional is never empty, so a benchmark's keys cannot run out.
        input.next_key = [keys = std::move(keys)]() -> std::optional<std::uint16_t> { return keys(); };
    } else {
        input.next_key = []() -> std::optional<std::uint16_t> { return platform::key::q; };
    }
}

}  // namespace bench
