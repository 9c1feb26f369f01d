/*
 * Runs one program to its end and returns its status and both outputs. run_tool creates a
 * work_directory for the output files, starts the program in the caller's directory, waits, and
 * reads the files back before the work_directory removes them. Any failure before the program
 * starts leaves started false and puts the reason in error.
 */
#include "dvipeek-fonts/external_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The result points into texts, which must stay alive and unchanged until the spawn has returned.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& t : texts) result.push_back(t.data());
    result.push_back(nullptr);
    return result;
}

// posix_spawn's file actions for the child: its own directory, no input, output to files.
struct spawn_actions {
    posix_spawn_file_actions_t actions;
    spawn_actions(const std::string& directory, const fs::path& out, const fs::path& err) {
        posix_spawn_file_actions_init(&actions);
        // Entered before the output files are opened. The directory has to exist, and an empty
        // name is not taken as the current one: if it cannot be entered, the program does not run.
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        // A tool that asks a question reads end of file at once instead of waiting at the
        // terminal.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    ~spawn_actions() { posix_spawn_file_actions_destroy(&actions); }
    spawn_actions(const spawn_actions&) = delete;
    spawn_actions& operator=(const spawn_actions&) = delete;
};

int exit_status(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    // A program ended by SIGKILL, signal 9, gives 137.
    return 128 + WTERMSIG(wait_status);
}

}  // namespace

tool_run run_tool(const std::vector<std::string>& argv, const std::string& directory,
                  const std::vector<std::string>& environment) {
    tool_run run;
    const work_directory streams;
    if (!streams.made()) {
        run.error = "cannot run " + argv[0] + ": no temporary directory for its output";
        return run;
    }
    const fs::path out = fs::path(streams.path()) / "stdout";
    const fs::path err = fs::path(streams.path()) / "stderr";
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = environment;
    std::vector<char*> argument_pointers = pointers(arguments);
    std::vector<char*> variable_pointers = pointers(variables);
    // An empty list means inheriting the caller's variables, not running without any.
    char* const* envp = environment.empty() ? environ : variable_pointers.data();

    spawn_actions actions(directory, out, err);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argument_pointers[0], &actions.actions, nullptr,
                                     argument_pointers.data(), envp);
    if (spawned != 0) {
        run.error = "cannot run " + argv[0] + ": " + std::strerror(spawned);
        return run;
    }
    int wait_status = 0;
    // Only an interruption by a signal repeats the wait.
    while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    run.started = true;
    run.status = exit_status(wait_status);
    // The wait comes first, so the program has finished its own writing by the time its files are
    // read.
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

work_directory::work_directory() {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return;
    std::string pattern = (temporary / "dvipeek-fonts-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern. On failure path_ stays empty, which made() reports
    // and the destructor takes as nothing to remove.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

work_directory::~work_directory() {
    if (path_.empty()) return;
    // A destructor must not throw, so the form of remove_all that reports through an error code is
    // used.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}
