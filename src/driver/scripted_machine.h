// The one machine that runs the previewer inside another program (the tests, the fuzz
// targets, the benchmarks, dvipeek-fonts), not part of the previewer itself: a library of
// its own, dvipeek_scripted. What a run is given (its input: files, keys, the
// environment, status reads, what to record) is set before it; what it did (its
// recording: output, ports written, frames, files tried) is read after it. Display
// memory is plain or the emulated card's; the console collects or stays silent. The end
// of the program comes back as program_ended instead of ending the process. The machine
// reads nothing of the process it runs in: host files only when asked (use_host_files),
// the environment only as given.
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

using file_source = std::function<std::unique_ptr<platform::stream>(const std::string& dos_name)>;
using key_source = std::function<std::optional<std::uint16_t>()>;  // none: input has run out
using environment_source = std::function<std::optional<std::string>(const std::string& name)>;

// What a run is given.
struct run_input {
    std::uint16_t equipment = platform::equipment_monochrome;
    std::deque<std::uint8_t> status_script;  // plain display: status reads; empty: bit 7 set
    bool record_ports = false;               // keep every port write in port_writes
    bool record_frames = false;              // keep page 0 (and the card's picture) at every wait for a key

    // Files by DOS name as opened: from open, when set; else from files.
    std::map<std::string, std::vector<std::uint8_t>> files;
    file_source open;
    // The environment: from lookup, when set; else from env.
    std::map<std::string, std::string> env;
    environment_source lookup;
    // Keys: those of keys, then of next_key; when none is left, the end of input.
    std::deque<std::uint16_t> keys;
    key_source next_key;
};

// What a run did.
struct run_recording {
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
};

class scripted_machine : public platform::machine_interface {
public:
    explicit scripted_machine(display shown = display::plain, console said = console::collect);

    void port_out(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t port_in(std::uint16_t port) override;
    std::uint16_t bios_equipment() override { return input.equipment; }
    std::uint8_t* display_memory() override {
        return display_ == display::card ? card.memory() : memory.data();
    }

    void write_out(std::string_view text) override;
    void write_err(std::string_view text) override;
    void read_line() override { ++recording.lines_read; }
    // The next key of the input; when none is left, the end of input: a break, as at the
    // end of a real keyboard's input.
    std::uint16_t read_key_code() override;
    void set_break_handler(platform::break_handler_fn handler) override { break_handler_ = handler; }
    void show_view(const platform::view_hint& view) override {
        if (input.record_frames) recording.views.push_back(view);
    }

    std::unique_ptr<platform::stream> open_file(const std::string& dos_name) override;
    std::optional<std::string> environment(const std::string& name) override;
    [[noreturn]] void end_program(int status) override { throw program_ended{status}; }

    // Files from the host as the host machine finds them by DOS name, with this machine's
    // environment (FONTDIR, the drives): for the previewer's own directories.
    void use_host_files();

    run_input input;
    run_recording recording;
    // The machine's display: the emulated card's, or plain memory.
    platform::hercules_card card;
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(platform::display_memory_size);

private:
    display display_;
    console console_;
    platform::break_handler_fn break_handler_ = nullptr;
    program_session session_{*this};  // installed, with a fresh program state, while it lives
};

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

// Runs the whole previewer on the machine (installed for it, should another have been
// since), start-up and then the command loop, with the arguments (the program name is
// added); the exit status, -1 if it returned.
int run_previewer(scripted_machine& machine, const std::vector<std::string>& args);
// Runs start-up only, on the machine; true when it returned (fonts defined, graphics on).
bool start_previewer(scripted_machine& machine, const std::vector<std::string>& args);

}  // namespace scripted
