#include "e2e/monitor_tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "support/dvi_writer.h"
#include "support/spawn_args.h"

extern char** environ;

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool tool_found(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

tool_run run_tool(const std::vector<std::string>& argv) {
    // Output goes to a file, not a pipe: a tool that leaves a server behind (tmux) hands
    // the server its standard output, and a pipe would never reach its end.
    static int counter = 0;
    const fs::path out_path =
        fs::temp_directory_path() / ("dvipeek-tool-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    tool_run result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> text = argv;
    std::vector<char*> args;
    for (auto& a : text) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    result.out = read_file(out_path.string());
    std::error_code ignored;
    fs::remove(out_path, ignored);
    return result;
}

background_process::background_process(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& environment, const std::string& out_path,
                                       const std::string& err_path) {
    int input[2];
    if (pipe(input) != 0) return;
    auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env_text = environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& own : environment) replaced = replaced || name_of(own) == name_of(entry);
        if (!replaced) env_text.push_back(entry);
    }
    std::vector<std::string> arg_text = argv;
    std::vector<char*> args = c_pointers(arg_text), envp = c_pointers(env_text);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    input_ = input[1];
}

background_process::~background_process() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGTERM);
        if (!wait_for_end(std::chrono::seconds(5))) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
}

void background_process::write_input(const std::string& text) {
    if (input_ >= 0) {
        const ssize_t written = write(input_, text.data(), text.size());
        (void)written;
    }
}

bool background_process::wait_for_end(std::chrono::milliseconds limit) {
    if (status_ >= 0) return true;
    return wait_until(
        [&] {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        limit);
}

bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

scratch_directory::scratch_directory() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("dvipeek-monitor-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

scratch_directory::~scratch_directory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {

// TeX's units: scaled points, 72.27 points an inch; the screen has 120 pixels an inch
// across and 72 down, and its row 72 is the page's top edge.
constexpr double sp_per_inch = 72.27 * 65536;
constexpr int screen_rows_above_page = 72;

std::int32_t across(int pixels) { return static_cast<std::int32_t>(pixels * sp_per_inch / 120); }
std::int32_t down(int rows) { return static_cast<std::int32_t>(rows * sp_per_inch / 72); }

void draw(dvi_writer& dvi, const screen_rule& rule) {
    dvi.push();
    dvi.down(down(rule.bottom - screen_rows_above_page)).right(across(rule.left));
    dvi.put_rule(down(rule.bottom - rule.top), across(rule.right - rule.left));
    dvi.pop();
}

}  // namespace

void write_rules_document(const std::string& path, bool broken_page2) {
    dvi_writer dvi;
    dvi.pre();
    dvi.bop(1);
    draw(dvi, page1_rule);
    dvi.eop();
    dvi.bop(2);
    draw(dvi, page2_rule);
    if (broken_page2) dvi.op(250);
    dvi.eop();
    dvi.post();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(dvi.bytes.data()), static_cast<std::streamsize>(dvi.bytes.size()));
}
