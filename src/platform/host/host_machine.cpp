#include "platform/host/host_machine.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/files/dos_names.h"

namespace platform {

namespace {

class host_machine final : public machine_interface {
public:
    void port_out(std::uint16_t, std::uint8_t) override {}
    std::uint8_t port_in(std::uint16_t) override { return static_cast<std::uint8_t>(++status_ & 0x80); }
    std::uint16_t bios_equipment() override { return 0x30; }
    std::uint8_t* display_memory() override { return memory_.data(); }

    void write_out(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
    void write_err(std::string_view text) override {
        std::fflush(stdout);
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    void read_line() override {
        std::fflush(stdout);
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {
        }
    }
    std::uint16_t read_key_code() override {
        std::fflush(stdout);
        const int c = std::getchar();
        if (c == EOF && handler_) handler_();
        return static_cast<std::uint16_t>(c == '\n' ? 13 : c);
    }
    void set_break_handler(break_handler_fn handler) override { handler_ = handler; }

    std::unique_ptr<stream> open_file(const std::string& dos_name) override {
        return open_host_file(host_path_for(dos_name, [this](const std::string& n) { return environment(n); }));
    }
    std::optional<std::string> environment(const std::string& name) override {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    }
    [[noreturn]] void end_program(int status) override {
        std::fflush(stdout);
        std::exit(status);
    }

private:
    std::array<std::uint8_t, display_memory_size> memory_{};
    std::uint8_t status_ = 0;
    break_handler_fn handler_ = nullptr;
};

}  // namespace

void install_host_machine() {
    static host_machine host;
    install_machine(&host);
}

}  // namespace platform
