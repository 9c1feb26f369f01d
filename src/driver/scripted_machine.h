// The one machine that runs the previewer inside another program (the tests, the fuzz
// targets, the benchmarks, dvipeek-fonts), configured for each: files from a map, a
// callback or the host; keys from a list or a callback; display memory plain or the
// emulated card's; a console that collects or stays silent. The end of the program comes
// back as program_ended instead of ending the process.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/program_session.h"
#include "platform/card/hercules_card.h"
#include "platform/machine.h"

namespace scripted {

struct program_ended {
    int status;
};

// What a run that ran out of keys ends with when no break handler ends it first.
inline constexpr int out_of_keys = -2;

struct port_write {
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const port_write&) const = default;
};

enum class display { plain, card };
enum class console { collect, silent };

class scripted_machine : public platform::machine_interface {
public:
    using file_source = std::function<std::unique_ptr<platform::stream>(const std::string& dos_name)>;
    using key_source = std::function<std::optional<std::uint16_t>()>;  // none: input has run out
    using environment_source = std::function<std::optional<std::string>(const std::string& name)>;

    explicit scripted_machine(display shown = display::plain, console said = console::collect);

    void port_out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t port_in(std::uint16_t port) override;
    std::uint16_t bios_equipment() override { return equipment; }
    std::uint8_t* display_memory() override {
        return display_ == display::card ? card.memory() : memory.data();
    }

    void write_out(std::string_view text) override;
    void write_err(std::string_view text) override;
    void read_line() override { ++lines_read; }
    // The next key of `keys`, else of `next_key`; when none is left, the end of input: a
    // break, as at the end of a real keyboard's input.
    std::uint16_t read_key_code() override;
    void set_break_handler(platform::break_handler_fn handler) override { break_handler = handler; }
    void show_view(const platform::view_hint& view) override {
        if (record_frames) views.push_back(view);
    }

    // From `open`, when set; else from `files`, by DOS name as opened.
    std::unique_ptr<platform::stream> open_file(const std::string& dos_name) override;
    // From `lookup`, when set; else from `env`.
    std::optional<std::string> environment(const std::string& name) override;
    [[noreturn]] void end_program(int status) override { throw program_ended{status}; }

    // Files and the environment as the host machine has them, for the previewer's own
    // directories and FONTDIR.
    void use_host_files();
    void use_host_environment();

    // Configuration and what the run left, for the caller to read.
    std::uint16_t equipment = platform::equipment_monochrome;
    std::deque<std::uint8_t> status_script;  // plain display: status reads; empty: bit 7 set
    bool record_ports = false;               // keep every port write in port_writes
    bool record_frames = false;              // keep page 0 (and the card's picture) at every wait for a key

    std::map<std::string, std::vector<std::uint8_t>> files;
    file_source open;
    std::map<std::string, std::string> env;
    environment_source lookup;
    std::deque<std::uint16_t> keys;
    key_source next_key;

    platform::hercules_card card;
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(platform::display_memory_size);

    std::vector<port_write> port_writes;
    std::uint8_t last_mode = 0;  // the last value written to the mode control port
    int status_reads = 0;
    std::string out, err;
    std::vector<std::string> err_writes;  // standard error, one text per write
    int lines_read = 0;
    int keys_read = 0;
    std::vector<std::string> opened;  // every file name tried
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<platform::picture> pictures;  // with the card: its picture at every wait for a key
    std::vector<platform::view_hint> views;   // as told before every wait for a key, with the frames
    platform::break_handler_fn break_handler = nullptr;

private:
    display display_;
    console console_;
    program_session session_{*this};  // installed, with a fresh program state, while it lives
};

// The host process's environment variable.
std::optional<std::string> host_environment(const std::string& name);

// The command line as start_up takes it: the program's name, then the arguments.
class command_line {
public:
    explicit command_line(const std::vector<std::string>& args);
    command_line(const command_line&) = delete;
    command_line& operator=(const command_line&) = delete;

    int argc() const { return static_cast<int>(argv_.size()); }
    const char* const* argv() const { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<const char*> argv_;
};

// Runs f, which should end the program; its exit status, or nothing when f returned.
std::optional<int> run_to_end(const std::function<void()>& f);

// Runs the whole previewer on the machine, start-up and then the command loop, with the
// arguments (the program name is added); the exit status, -1 if it returned.
int run_previewer(scripted_machine& machine, const std::vector<std::string>& args);
// Runs start-up only; true when it returned (fonts defined, graphics on).
bool start_previewer(scripted_machine& machine, const std::vector<std::string>& args);

}  // namespace scripted
