// A lean machine for fuzzing: a plain display memory, files served from memory, keys from
// a script, and the end of the program turned into an exception so that one process runs
// input after input. It keeps only what is needed to judge how a run ended.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver/program_session.h"
#include "fuzz/harness/run_outcome.h"
#include "platform/machine.h"

namespace fuzz {

struct program_ended {
    int status;
};

class fuzz_machine final : public platform::machine_interface {
    // Installed, with the program state reset, for the machine's life; the reset at its end
    // releases every font, bitmap and file the run left behind.
    program_session session_{*this};

public:

    void port_out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t port_in(std::uint16_t) override { return 0x80; }  // retrace: a card is there
    std::uint16_t bios_equipment() override { return 0x30; }       // 80x25 monochrome
    std::uint8_t* display_memory() override { return memory_.data(); }

    void write_out(std::string_view) override {}
    void write_err(std::string_view text) override { err_writes.emplace_back(text); }
    void read_line() override {}
    // The next scripted key; when the script is used up, the end of input (a break).
    std::uint16_t read_key_code() override;
    void set_break_handler(platform::break_handler_fn handler) override { break_handler_ = handler; }

    std::unique_ptr<platform::stream> open_file(const std::string& dos_name) override;
    std::optional<std::string> environment(const std::string&) override { return std::nullopt; }
    [[noreturn]] void end_program(int status) override { throw program_ended{status}; }

    // Runs f, which should end the program, and tells how the run ended.
    template <class F>
    run_outcome run(F&& f) {
        run_outcome outcome;
        try {
            f();
        } catch (const program_ended& end) {
            outcome.ended = true;
            outcome.status = end.status;
        }
        return finish(outcome);
    }

    // The bytes of a file by its DOS name, or none when there is no such file.
    std::function<const std::vector<std::uint8_t>*(const std::string&)> file_for;
    std::deque<std::uint16_t> keys;
    std::vector<std::string> err_writes;
    std::uint8_t last_mode = 0;  // the last value written to the mode control port

private:
    run_outcome finish(run_outcome outcome);

    std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(platform::display_memory_size);
    platform::break_handler_fn break_handler_ = nullptr;
};

}  // namespace fuzz
