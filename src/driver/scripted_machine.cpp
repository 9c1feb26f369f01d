#include "driver/scripted_machine.h"

#include <cstdlib>

#include "driver/start_up.h"
#include "dvi/interpreter.h"
#include "hercules/hercules.h"
#include "platform/files/dos_names.h"
#include "platform/stream.h"

namespace scripted {

std::optional<std::string> host_environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

scripted_machine::scripted_machine(display shown, console said) : display_(shown), console_(said) {}

void scripted_machine::port_out(std::uint16_t port, std::uint8_t value) {
    if (record_ports) port_writes.push_back({port, value});
    if (port == mode_port) last_mode = value;
    if (display_ == display::card) card.port_out(port, value);
}

std::uint8_t scripted_machine::port_in(std::uint16_t port) {
    ++status_reads;
    if (display_ == display::card) return card.port_in(port);
    if (status_script.empty()) return 0x80;
    const std::uint8_t value = status_script.front();
    status_script.pop_front();
    return value;
}

void scripted_machine::write_out(std::string_view text) {
    if (console_ == console::collect) out.append(text);
}

void scripted_machine::write_err(std::string_view text) {
    if (console_ == console::silent) return;
    err.append(text);
    err_writes.emplace_back(text);
}

std::uint16_t scripted_machine::read_key_code() {
    if (record_frames) {
        const std::uint8_t* page_0 = display_memory();
        frames.emplace_back(page_0, page_0 + platform::display_memory_size / 2);
        if (display_ == display::card) pictures.push_back(card.shown());
    }
    std::optional<std::uint16_t> key;
    if (!keys.empty()) {
        key = keys.front();
        keys.pop_front();
    } else if (next_key) {
        key = next_key();
    }
    if (!key) {
        if (break_handler != nullptr) break_handler();
        throw program_ended{out_of_keys};
    }
    ++keys_read;
    return *key;
}

std::unique_ptr<platform::stream> scripted_machine::open_file(const std::string& dos_name) {
    opened.push_back(dos_name);
    if (open) return open(dos_name);
    const auto found = files.find(dos_name);
    if (found == files.end()) return nullptr;
    return platform::memory_stream(found->second);
}

std::optional<std::string> scripted_machine::environment(const std::string& name) {
    if (lookup) return lookup(name);
    const auto found = env.find(name);
    if (found == env.end()) return std::nullopt;
    return found->second;
}

void scripted_machine::use_host_files() {
    open = [this](const std::string& dos_name) {
        const auto variable = [this](const std::string& name) { return environment(name); };
        const auto path = platform::host_path_for(dos_name, variable);
        return path ? platform::open_host_file(*path) : nullptr;
    };
}

void scripted_machine::use_host_environment() { lookup = host_environment; }

command_line::command_line(const std::vector<std::string>& args) : words_(args) {
    words_.insert(words_.begin(), "dvipeek");
    for (const auto& w : words_) argv_.push_back(w.c_str());
}

std::optional<int> run_to_end(const std::function<void()>& f) {
    try {
        f();
    } catch (const program_ended& end) {
        return end.status;
    }
    return std::nullopt;
}

int run_previewer(scripted_machine&, const std::vector<std::string>& args) {
    const command_line line(args);
    return run_to_end([&] {
               start_up(line.argc(), line.argv());
               command_loop();
           })
        .value_or(-1);
}

bool start_previewer(scripted_machine&, const std::vector<std::string>& args) {
    const command_line line(args);
    return !run_to_end([&] { start_up(line.argc(), line.argv()); }).has_value();
}

}  // namespace scripted
