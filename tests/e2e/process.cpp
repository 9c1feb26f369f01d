/*
 * Each run of the previewer gets a scratch directory of its own, which holds its standard input,
 * takes both output streams and the snapshots, and is deleted once they have been read into the
 * result. With files instead of pipes the parent can simply wait for the child, as no full pipe
 * can block it.
 */
#include "e2e/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "e2e/monitor_tools.h"
#include "support/spawn_args.h"

extern char** environ;

namespace fs = std::filesystem;

std::string source_path(const std::string& relative) {
    return std::string(DVIPEEK_SOURCE_DIR) + "/" + relative;
}

namespace {

// The process id keeps test programs running side by side apart, the counter the runs within one.
// A directory left by an earlier process with the same id is emptied first.
fs::path fresh_directory() {
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("dvipeek-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

pbm_picture read_pbm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    pbm_picture p;
    in >> magic >> p.width >> p.height;
    // Exactly one byte separates the height from the pixels; skipping all white space could
    // swallow pixel bytes.
    in.get();
    // Rows are padded to whole bytes: 720 columns take 90 bytes, so 348 rows take 31320.
    p.bits.resize(static_cast<std::size_t>((p.width + 7) / 8) * p.height);
    in.read(reinterpret_cast<char*>(p.bits.data()), static_cast<std::streamsize>(p.bits.size()));
    return p;
}

int lit_run(const pbm_picture& p, int x0, int y) {
    int x = x0;
    while (x < p.width && p.lit(x, y)) ++x;
    return x - x0;
}

process_result run_dvipeek(const std::vector<std::string>& args, const std::string& input,
                           std::map<std::string, std::string> env) {
    const fs::path dir = fresh_directory();
    std::ofstream(dir / "stdin", std::ios::binary) << input;
    // emplace leaves a value from the caller in place.
    env.emplace("DVIPEEK_MONITOR", "none");
    env.emplace("DVIPEEK_SNAPSHOT", (dir / "frame-%03d.pbm").string());

    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Settings in the tester's own shell must not change a result.
        if (name != "FONTDIR" && name.rfind("DVIPEEK_", 0) != 0) environment.push_back(entry);
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);

    std::vector<std::string> argv_text = {DVIPEEK_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv = c_pointers(argv_text), envp = c_pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, (dir / "stdin").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Relative names in the arguments and in FONTDIR thus start from the repository.
    posix_spawn_file_actions_addchdir_np(&actions, DVIPEEK_SOURCE_DIR);
    pid_t pid = 0;
    process_result result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A signal counts as in a shell: 11 gives 139. If the start fails, the status stays -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_file((dir / "stdout").string());
    result.err = read_file((dir / "stderr").string());
    std::vector<std::string> snapshot_files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".pbm") snapshot_files.push_back(entry.path().string());
    }
    // A directory is listed in no fixed order; the three-digit numbers make name order the order
    // of the pictures.
    std::sort(snapshot_files.begin(), snapshot_files.end());
    for (const auto& f : snapshot_files) result.pictures.push_back(read_pbm(f));
    fs::remove_all(dir);
    return result;
}
