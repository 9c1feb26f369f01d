#include "support/bench_machine.h"

#include "common/state.h"
#include "driver/page_loop.h"
#include "driver/start_up.h"
#include "dvi/interpreter.h"
#include "platform/files/dos_names.h"
#include "platform/files/stream.h"

namespace bench {

namespace {

std::vector<const char*> argv_of(const std::vector<std::string>& args, std::vector<std::string>& all) {
    all = args;
    all.insert(all.begin(), "dvipeek");
    std::vector<const char*> argv;
    for (const auto& a : all) argv.push_back(a.c_str());
    return argv;
}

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

std::uint16_t bench_machine::read_key_code() { return keys_ ? keys_() : key::q; }

std::unique_ptr<platform::stream> bench_machine::open_file(const std::string& dos_name) {
    return platform::open_host_file(
        platform::host_path_for(dos_name, [this](const std::string& name) { return environment(name); }));
}

std::optional<std::string> bench_machine::environment(const std::string& name) {
    const auto found = env.find(name);
    if (found == env.end()) return std::nullopt;
    return found->second;
}

int bench_machine::run_program(const std::vector<std::string>& args) {
    std::vector<std::string> all;
    const auto argv = argv_of(args, all);
    try {
        start_up(static_cast<int>(argv.size()), argv.data());
        command_loop();
    } catch (const program_ended& e) {
        return e.status;
    }
    return -1;
}

bool bench_machine::run_start_up(const std::vector<std::string>& args) {
    std::vector<std::string> all;
    const auto argv = argv_of(args, all);
    try {
        start_up(static_cast<int>(argv.size()), argv.data());
    } catch (const program_ended&) {
        return false;
    }
    return true;
}

}  // namespace bench
