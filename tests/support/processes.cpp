/*
 * Runs dvipeek as a child process with its settings pinned, and gathers its output and the
 * pictures it saved in a scratch directory that lasts one run. Both ways of running it share
 * run_launched and differ in the command put before the program. The other helpers write a program
 * that hangs, look for a tool, poll for a condition and tell whether a process has ended.
 */
#include "support/processes.h"

#include "support/image_files.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace test_support {

std::string source_path(const std::string& relative) {
    return std::string(DVIPEEK_SOURCE_DIR) + "/" + relative;
}

std::string build_path(const std::string& relative) {
    return std::string(DVIPEEK_BUILD_DIR) + "/" + relative;
}

std::vector<std::string> test_environment(std::map<std::string, std::string> set) {
    // Where a test does not ask for the TeX installation, fonts it lacks stay missing.
    set.emplace("DVIPEEK_TEX_DRIVE", "off");
    return tooling::environment_with(
        set, [](const std::string& name) { return name != "FONTDIR" && name.rfind("DVIPEEK_", 0) != 0; });
}

namespace {

// The command line is `launcher` (none: dvipeek itself), dvipeek's path and args.
process_result run_launched(std::vector<std::string> argv, const std::vector<std::string>& args,
                            const std::string& input, std::map<std::string, std::string> env) {
    const scratch_directory dir;
    // emplace keeps a value the caller gave, so these are only defaults; a caller that points
    // DVIPEEK_SNAPSHOT elsewhere gets no pictures back.
    env.emplace("DVIPEEK_MONITOR", "none");
    env.emplace("DVIPEEK_SNAPSHOT", dir.file("frame-%03d.pbm"));
    argv.push_back(DVIPEEK_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    const process_run run = run_process(argv, DVIPEEK_SOURCE_DIR, test_environment(env), input);

    process_result result;
    result.status = run.status;
    result.out = run.out;
    result.err = run.err;
    std::vector<std::string> snapshot_files;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().extension() == ".pbm") snapshot_files.push_back(entry.path().string());
    }
    // Directory order is unspecified; the zero-padded numbers make name order the frame order, up
    // to frame 999.
    std::sort(snapshot_files.begin(), snapshot_files.end());
    for (const auto& f : snapshot_files) result.pictures.push_back(read_pbm_file(f));
    return result;
}

}  // namespace

process_result run_dvipeek(const std::vector<std::string>& args, const std::string& input,
                           std::map<std::string, std::string> env) {
    return run_launched({}, args, input, std::move(env));
}

process_result run_dvipeek_after(const std::string& shell_setup, const std::vector<std::string>& args,
                                 const std::string& input, std::map<std::string, std::string> env) {
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // the test's own stay open, only not inherited
    // The program's path arrives as $0 and args as $@, so neither needs quoting. exec replaces the
    // shell, so limits set by shell_setup hold for dvipeek and the exit status is its own.
    return run_launched({"/bin/sh", "-c", shell_setup + "; exec \"$0\" \"$@\""}, args, input, std::move(env));
}

void write_hanging_program(const std::string& bin, const std::string& name, const std::string& started) {
    fs::create_directories(bin);
    // The script puts started in single quotes, so that path must not contain one.
    std::ofstream(bin + "/" + name) << "#!/bin/sh\n"
                                    << "sleep 600 &\n"
                                    << "echo $$ $! > '" << started << ".new'\n"
                                    << "mv '" << started << ".new' '" << started << "'\n"
                                    << "wait\n";
    fs::permissions(bin + "/" + name, fs::perms::owner_all);
}

bool process_ended(int pid) {
    if (kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces or parentheses, so the state letter is looked
    // for after the last one: "7 (a) b) Z" gives Z. An empty line, as when the process went away
    // in between, counts as ended.
    const std::size_t name_end = line.rfind(')');
    return name_end == std::string::npos || line.substr(name_end + 2, 1) == "Z";
}

bool tool_found(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    // start may equal the size, so an empty last entry is tried too; an empty entry leaves the
    // bare name, which means the current directory.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Asked before the clock is looked at, so at least once whatever the limit, and once more
        // after the last sleep.
        if (ready()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace test_support
