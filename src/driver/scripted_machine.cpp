/*
 * Stands in for the real machine, answering the program from prepared input and recording what it
 * does. Port writes, console text, opened names and key reads go into recording, while keys,
 * status bytes, files and environment values come from input. A program's end is an exception
 * here: running out of keys throws program_ended, and run_to_end turns that into a status.
 * run_previewer and start_previewer build an argument list, install the machine and run the
 * program inside run_to_end.
 */
#include "driver/scripted_machine.h"

#include "driver/start_up.h"
#include "dvi/interpreter.h"
#include "hercules/hercules.h"
#include "platform/files/dos_names.h"
#include "platform/stream.h"

namespace scripted {

scripted_machine::scripted_machine(display shown, console said) : display_(shown), console_(said) {}

void scripted_machine::port_out(std::uint16_t port, std::uint8_t value) {
    if (input.record_ports) recording.port_writes.push_back({port, value});
    // Kept even when record_ports is off, so the final screen mode is known without the full list
    // of writes.
    if (port == mode_port) recording.last_mode = value;
    if (display_ == display::card) card.port_out(port, value);
}

std::uint8_t scripted_machine::port_in(std::uint16_t port) {
    ++recording.status_reads;
    if (display_ == display::card) return card.port_in(port);
    // A used-up script is no error: reads then give this fixed value.
    if (input.status_script.empty()) return 0x80;
    const std::uint8_t value = input.status_script.front();
    input.status_script.pop_front();
    return value;
}

void scripted_machine::write_out(std::string_view text) {
    if (console_ == console::collect) recording.out.append(text);
}

void scripted_machine::write_err(std::string_view text) {
    if (console_ == console::silent) return;
    recording.err.append(text);
    // Kept apart as well as joined, because message_problem needs to see where one write ends and
    // the next begins.
    recording.err_writes.emplace_back(text);
}

std::uint16_t scripted_machine::read_key_code() {
    // The frame is taken before looking for a key, so the request that finds none is recorded too:
    // three keys give four frames, with keys_read at 3.
    if (input.record_frames) {
        const std::uint8_t* page_0 = display_memory();
        recording.frames.emplace_back(page_0, page_0 + platform::display_memory_size / 2);
        if (display_ == display::card) recording.pictures.push_back(card.shown());
    }
    std::optional<std::uint16_t> key;
    if (!input.keys.empty()) {
        key = input.keys.front();
        input.keys.pop_front();
    } else if (input.next_key) {
        key = input.next_key();
    }
    if (!key) {
        // The handler runs first and may end the program itself; out_of_keys is thrown only if it
        // returns.
        if (break_handler_ != nullptr) break_handler_();
        throw program_ended{out_of_keys};
    }
    ++recording.keys_read;
    return *key;
}

std::unique_ptr<platform::stream> scripted_machine::open_file(const std::string& dos_name) {
    // Recorded before the lookup, so names that fail to open are listed too.
    recording.opened.push_back(dos_name);
    // A set open function replaces the files map entirely: a null from it is final.
    if (input.open) return input.open(dos_name);
    const auto found = input.files.find(dos_name);
    if (found == input.files.end()) return nullptr;
    return platform::memory_stream(found->second);
}

std::optional<std::string> scripted_machine::environment(const std::string& name) {
    if (input.lookup) return input.lookup(name);
    const auto found = input.env.find(name);
    if (found == input.env.end()) return std::nullopt;
    return found->second;
}

void scripted_machine::use_host_files() {
    // The function holds this machine's address, so it must not outlive the machine or be copied
    // to another. Variables are looked up at each open, so later changes to them count.
    input.open = [this](const std::string& dos_name) {
        const auto variable = [this](const std::string& name) { return environment(name); };
        const auto path = platform::host_path_for(dos_name, variable);
        return path ? platform::open_host_file(*path) : nullptr;
    };
}

command_line::command_line(const std::vector<std::string>& args) : words_(args) {
    words_.insert(words_.begin(), "dvipeek");
    // The pointers are taken only once words_ is complete, since inserting a word could move the
    // strings and leave them dangling.
    for (const auto& w : words_) argv_.push_back(w.c_str());
}

std::optional<int> run_to_end(const std::function<void()>& f) {
    try {
        f();
    } catch (const program_ended& end) {
        // Other exceptions pass through to the caller; no value means that f returned.
        return end.status;
    }
    return std::nullopt;
}

int run_previewer(scripted_machine& machine, const std::vector<std::string>& args) {
    const command_line line(args);
    platform::install_machine(&machine);
    // If command_loop returns instead of ending the program, the result is -1.
    return run_to_end([&] {
               start_up(line.argc(), line.argv());
               command_loop();
           })
        .value_or(-1);
}

bool start_previewer(scripted_machine& machine, const std::vector<std::string>& args) {
    const command_line line(args);
    platform::install_machine(&machine);
    // True when start_up returned, so the program is ready to go on; false when it ended there, as
    // on a bad argument.
    return !run_to_end([&] { start_up(line.argc(), line.argv()); }).has_value();
}

}  // namespace scripted
