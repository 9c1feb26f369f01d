// A machine for the benchmarks: the emulated card behind the ports and display memory,
// files read from the host through the platform's own buffered streams, the console
// silent, and keys supplied by the benchmark itself, so that the time between two waits
// for a key is the work the program does for one band.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/card/hercules_card.h"
#include "platform/machine.h"

namespace bench {

struct program_ended {
    int status;
};

// Where the benchmark documents and their fonts are.
std::string documents_dir();
std::string document(const std::string& name);  // without ".dvi", as a user types it

class bench_machine final : public platform::machine_interface {
public:
    using key_source = std::function<std::uint16_t()>;

    // Installs itself with a fresh program state; uninstalls on destruction.
    explicit bench_machine(key_source keys = nullptr);
    ~bench_machine() override;
    bench_machine(const bench_machine&) = delete;
    bench_machine& operator=(const bench_machine&) = delete;

    void port_out(std::uint16_t port, std::uint8_t value) override { card.port_out(port, value); }
    std::uint8_t port_in(std::uint16_t port) override { return card.port_in(port); }
    std::uint16_t bios_equipment() override { return equipment_monochrome; }
    std::uint8_t* display_memory() override { return card.memory(); }

    void write_out(std::string_view text) override { out.append(text); }
    void write_err(std::string_view text) override { err.append(text); }
    void read_line() override {}
    // No key source, or one that has run dry, ends the preview as q does.
    std::uint16_t read_key_code() override;
    void set_break_handler(platform::break_handler_fn) override {}

    std::unique_ptr<platform::stream> open_file(const std::string& dos_name) override;
    std::optional<std::string> environment(const std::string& name) override;
    [[noreturn]] void end_program(int status) override { throw program_ended{status}; }

    // Runs start-up and the command loop with the arguments (the program name is added);
    // the exit status.
    int run_program(const std::vector<std::string>& args);
    // Runs start-up only; true when it returned, with the fonts defined and graphics on.
    bool run_start_up(const std::vector<std::string>& args);

    platform::hercules_card card;
    std::string out, err;
    std::map<std::string, std::string> env;

private:
    static constexpr std::uint16_t equipment_monochrome = 0x30;
    key_source keys_;
};

}  // namespace bench
