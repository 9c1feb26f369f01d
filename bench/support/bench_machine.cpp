#include "support/bench_machine.h"

#include "driver/program_session.h"
#include "driver/start_up.h"
#include "dvi/interpreter.h"
#include "dvi/page_loop.h"
#include "platform/files/dos_names.h"
#include "platform/files/stream.h"
#include "platform/keys.h"

namespace bench {

namespace {

// The command line as start_up takes it: the program's name, then the arguments.
class command_line {
public:
    explicit command_line(const std::vector<std::string>& args) : words_(args) {
        words_.insert(words_.begin(), "dvipeek");
        for (const auto& w : words_) argv_.push_back(w.c_str());
    }
    command_line(const command_line&) = delete;
    command_line& operator=(const command_line&) = delete;

    int argc() const { return static_cast<int>(argv_.size()); }
    const char* const* argv() const { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<const char*> argv_;
};

}  // namespace

std::string documents_dir() { return std::string(DVIPEEK_SOURCE_DIR) + "/bench/documents/"; }

std::string document(const std::string& name) { return documents_dir() + name; }

bench_machine::bench_machine(key_source keys) : keys_(std::move(keys)) {
    env["FONTDIR"] = documents_dir() + "fonts/";
    reset_program_state();
    platform::install_machine(this);
}

bench_machine::~bench_machine() {
    reset_program_state();
    platform::install_machine(nullptr);
}

std::uint16_t bench_machine::read_key_code() { return keys_ ? keys_() : platform::key::q; }

std::unique_ptr<platform::stream> bench_machine::open_file(const std::string& dos_name) {
    const auto lookup = [this](const std::string& name) { return environment(name); };
    const auto path = platform::host_path_for(dos_name, lookup);
    return path ? platform::open_host_file(*path) : nullptr;
}

std::optional<std::string> bench_machine::environment(const std::string& name) {
    const auto found = env.find(name);
    if (found == env.end()) return std::nullopt;
    return found->second;
}

int bench_machine::run_program(const std::vector<std::string>& args) {
    const command_line line(args);
    try {
        start_up(line.argc(), line.argv());
        command_loop();
    } catch (const program_ended& e) {
        return e.status;
    }
    return -1;
}

bool bench_machine::run_start_up(const std::vector<std::string>& args) {
    const command_line line(args);
    try {
        start_up(line.argc(), line.argv());
    } catch (const program_ended&) {
        return false;
    }
    return true;
}

}  // namespace bench
