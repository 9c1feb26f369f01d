/*
 * Answers the program's requests for ports, keys, files and environment from what the test set up,
 * and records them as it goes. card_test_machine puts the emulated card behind the same ports.
 * Asking for a key is the moment at which a frame is kept.
 */
#include "support/test_machine.h"

namespace test_support {

void test_machine::port_out(std::uint16_t port, std::uint8_t value) {
    port_writes.push_back({port, value});
}

std::uint8_t test_machine::port_in(std::uint16_t) {
    ++status_reads;
    if (status_script.empty()) return 0x80;
    const std::uint8_t value = status_script.front();
    status_script.pop_front();
    return value;
}

void test_machine::read_line() { ++lines_read; }

std::uint16_t test_machine::read_key_code() {
    const std::uint8_t* page_0 = display_memory();
    // Kept before the keys are looked at, so the last screen is recorded even when none are left.
    frames.emplace_back(page_0, page_0 + platform::display_memory_size / 2);
    if (keys.empty()) {
        // If the handler returns, the throw below still ends the run.
        if (break_handler != nullptr) break_handler();
        throw program_ended{-2};  // no handler: the test ran out of keys
    }
    ++keys_read;
    const std::uint16_t key = keys.front();
    keys.pop_front();
    return key;
}

std::unique_ptr<platform::stream> test_machine::open_file(const std::string& dos_name) {
    opened.push_back(dos_name);
    const auto found = files.find(dos_name);
    if (found == files.end()) return nullptr;
    return platform::memory_stream(found->second);
}

std::optional<std::string> test_machine::environment(const std::string& name) {
    const auto found = env.find(name);
    if (found == env.end()) return std::nullopt;
    return found->second;
}

void card_test_machine::port_out(std::uint16_t port, std::uint8_t value) {
    test_machine::port_out(port, value);
    card.port_out(port, value);
}

std::uint8_t card_test_machine::port_in(std::uint16_t port) {
    ++status_reads;
    return card.port_in(port);
}

std::uint16_t card_test_machine::read_key_code() {
    // Taken first, because the call below may throw instead of returning.
    pictures.push_back(card.shown());
    return test_machine::read_key_code();
}

}  // namespace test_support
