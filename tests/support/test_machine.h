// A machine for tests: records every port write, answers status reads from a script,
// holds the display memory, serves files from memory, captures the console output, feeds
// scripted keys and lines, and throws program_ended instead of ending the process.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/program_session.h"
#include "platform/card/hercules_card.h"
#include "platform/machine.h"

namespace test_support {

struct program_ended {
    int status;
};

struct port_write {
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const port_write&) const = default;
};

class test_machine : public platform::machine_interface {
    program_session session_{*this};  // installed, with a fresh program state, while it lives

public:

    void port_out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t port_in(std::uint16_t port) override;
    std::uint16_t bios_equipment() override { return equipment; }
    std::uint8_t* display_memory() override { return memory.data(); }

    void write_out(std::string_view text) override { out.append(text); }
    void write_err(std::string_view text) override { err.append(text); }
    void read_line() override;
    std::uint16_t read_key_code() override;
    void set_break_handler(platform::break_handler_fn handler) override { break_handler = handler; }

    std::unique_ptr<platform::stream> open_file(const std::string& dos_name) override;
    std::optional<std::string> environment(const std::string& name) override;
    [[noreturn]] void end_program(int status) override { throw program_ended{status}; }

    // Runs f, which must end the program; returns its exit status (-1 if it returned).
    template <class F>
    int run_to_end(F&& f) {
        try {
            f();
        } catch (const program_ended& e) {
            return e.status;
        }
        return -1;
    }

    std::vector<port_write> port_writes;
    std::deque<std::uint8_t> status_script;  // status reads; empty: bit 7 set
    int status_reads = 0;
    std::uint16_t equipment = 0x30;           // 80x25 monochrome
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(platform::display_memory_size);

    std::string out, err;
    int lines_read = 0;
    std::deque<std::uint16_t> keys;           // no keys left: the end of input (a break)
    int keys_read = 0;
    std::vector<std::vector<std::uint8_t>> frames;  // page 0 at every wait for a key
    platform::break_handler_fn break_handler = nullptr;

    std::map<std::string, std::vector<std::uint8_t>> files;  // by DOS name, as opened
    std::vector<std::string> opened;                          // every name tried
    std::map<std::string, std::string> env;
};

// A test machine whose ports and display memory are those of the emulated card, so that
// the adapter's work shows in the card's picture. Port writes are still recorded, and
// status reads counted.
class card_test_machine : public test_machine {
public:
    void port_out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t port_in(std::uint16_t port) override;
    std::uint8_t* display_memory() override { return card.memory(); }
    std::uint16_t read_key_code() override;

    platform::hercules_card card;
    std::vector<platform::picture> pictures;  // the card's picture at every wait for a key
};

}  // namespace test_support
