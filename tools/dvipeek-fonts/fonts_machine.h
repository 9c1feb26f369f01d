// The machine the font tool runs the previewer's DVI reading on: host files for DOS names
// (as the previewer opens them), the process's environment, no card and no console. The
// previewer's fatal errors do not end the tool: they come back as a stop with err_buf set.
#pragma once

#include <array>

#include "driver/program_session.h"
#include "platform/machine.h"

namespace dvipeek_fonts {

struct machine_stopped {
    int status;
};

class fonts_machine : public platform::machine_interface {
    program_session session_{*this};  // installed, with a fresh program state, while it lives

public:

    void port_out(std::uint16_t, std::uint8_t) override {}
    std::uint8_t port_in(std::uint16_t) override { return no_card_reads; }
    std::uint16_t bios_equipment() override { return 0; }
    std::uint8_t* display_memory() override { return memory_.data(); }

    // Warnings of the DVI reading (a magnification) do not concern the fonts.
    void write_out(std::string_view) override {}
    void write_err(std::string_view) override {}
    void read_line() override {}
    std::uint16_t read_key_code() override { throw machine_stopped{1}; }
    void set_break_handler(platform::break_handler_fn) override {}

    std::unique_ptr<platform::stream> open_file(const std::string& dos_name) override;
    std::optional<std::string> environment(const std::string& name) override;
    [[noreturn]] void end_program(int status) override { throw machine_stopped{status}; }

private:
    static constexpr std::uint8_t no_card_reads = 0xFF;  // an empty port reads all ones
    std::array<std::uint8_t, platform::display_memory_size> memory_{};
};

// The process's environment, as the previewer's host machine reads it.
std::optional<std::string> process_environment(const std::string& name);
// The host file that the previewer opens for a DOS name; none on a drive not mapped.
std::optional<std::string> host_path_of(const std::string& dos_name);

}  // namespace dvipeek_fonts
