/*
 * Starts programs with posix_spawnp and reduces their wait status to one number. Both ways of
 * running fill a spawn_actions and hand it to spawn. run_process passes input and both outputs
 * through files in a scratch directory and blocks until the program ends, while background_process
 * keeps the writing end of a pipe and polls. There status_ stays -1 until the program has been
 * reaped, and the destructor signals it only in that state.
 */
#include "common/process_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "common/scratch_directory.h"

extern char** environ;

namespace tooling {

namespace {

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pointers to each string's characters, ended by a null pointer, for posix_spawn.
std::vector<char*> c_pointers(std::vector<std::string>& texts) {
    // The pointers lead into the strings of texts, which must outlive the result and stay
    // unchanged while it is used.
    std::vector<char*> result;
    for (auto& t : texts) result.push_back(t.data());
    result.push_back(nullptr);
    return result;
}

// posix_spawn's file actions for a child: its directory, its standard input, its output
// to files.
class spawn_actions {
public:
    spawn_actions() { posix_spawn_file_actions_init(&actions_); }
    ~spawn_actions() { posix_spawn_file_actions_destroy(&actions_); }
    spawn_actions(const spawn_actions&) = delete;
    spawn_actions& operator=(const spawn_actions&) = delete;

    void change_to(const std::string& directory) {
        // File actions run in the order they were added, so relative paths added after this one
        // are opened from the new directory.
        if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
    }
    void input_from_file(const std::string& path) {
        posix_spawn_file_actions_addopen(&actions_, 0, path.c_str(), O_RDONLY, 0);
    }
    void input_from_pipe(int read_end, int write_end) {
        posix_spawn_file_actions_adddup2(&actions_, read_end, 0);
        // Without this close the child would hold a writing end of its own input and never see
        // that input end.
        posix_spawn_file_actions_addclose(&actions_, write_end);
    }
    void output_to(const std::string& out_path, const std::string& err_path) {
        posix_spawn_file_actions_addopen(&actions_, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions_, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Starts the program; 0 or the error number of the failure.
int spawn(pid_t& pid, const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const spawn_actions& actions) {
    // posix_spawnp wants pointers to non-const characters, so it gets copies that live until the
    // call returns. argv must hold at least the program's name.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = environment;
    std::vector<char*> argument_pointers = c_pointers(arguments);
    std::vector<char*> variable_pointers = c_pointers(variables);
    char* const* envp = environment.empty() ? environ : variable_pointers.data();
    return posix_spawnp(&pid, argument_pointers[0], actions.get(), nullptr, argument_pointers.data(), envp);
}

int exit_status(int wait_status) {
    // An exit gives 0 to 255 and a signal 128 plus its number, such as 128 + 15 = 143 for SIGTERM.
    // No result is negative, which leaves -1 free to mean "not ended yet".
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    return 128 + WTERMSIG(wait_status);
}

}  // namespace

process_run run_process(const std::vector<std::string>& argv, const std::string& directory,
                        const std::vector<std::string>& environment, const std::string& input) {
    process_run run;
    // Output goes to files, not pipes: a program that leaves a server behind (tmux) hands
    // the server its standard output, and a pipe would never reach its end.
    const scratch_directory streams;
    if (!streams.made()) {
        run.error = "cannot run " + argv[0] + ": no temporary directory for its output";
        return run;
    }
    const std::string in = streams.file("stdin"), out = streams.file("stdout"), err = streams.file("stderr");
    // The temporary stream is destroyed at the end of this statement, so the input is flushed and
    // the file closed before the child opens it.
    std::ofstream(in, std::ios::binary) << input;
    spawn_actions actions;
    actions.change_to(directory);
    actions.input_from_file(in);
    actions.output_to(out, err);
    pid_t pid = 0;
    const int spawned = spawn(pid, argv, environment, actions);
    // posix_spawnp returns the error number itself, so the message is built from that and not from
    // errno.
    if (spawned != 0) {
        run.error = "cannot run " + argv[0] + ": " + std::strerror(spawned);
        return run;
    }
    int wait_status = 0;
    // A signal handled by the caller can interrupt the wait, which then starts again.
    while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {}
    run.started = true;
    run.status = exit_status(wait_status);
    // Read after the wait, when the program's own output is complete, and before streams removes
    // the files on return.
    run.out = read_whole(out);
    run.err = read_whole(err);
    return run;
}

std::vector<std::string> environment_with(const std::map<std::string, std::string>& set,
                                          bool (*keep)(const std::string& name)) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // "PATH=/bin" gives "PATH"; an entry without '=' counts as a name in full.
        const std::string name = entry.substr(0, entry.find('='));
        if (set.count(name) == 0 && (keep == nullptr || keep(name))) environment.push_back(entry);
    }
    // Inherited entries of these names were left out above, so no name from set appears twice.
    // keep is not asked about them.
    for (const auto& [name, value] : set) environment.push_back(name + "=" + value);
    return environment;
}

background_process::background_process(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& environment,
                                       const std::string& out_path, const std::string& err_path) {
    int input[2];
    // With no pipe nothing is started: pid_ stays -1 and started() is false.
    if (pipe(input) != 0) return;
    spawn_actions actions;
    actions.input_from_pipe(input[0], input[1]);
    actions.output_to(out_path, err_path);
    pid_t pid = 0;
    if (spawn(pid, argv, environment, actions) == 0) pid_ = pid;
    // The child has its own copy of the reading end. The writing end is kept even when the spawn
    // failed, and the destructor closes it.
    close(input[0]);
    input_ = input[1];
}

background_process::~background_process() {
    // Closing the pipe first lets a program that reads to the end of its input finish by itself.
    if (input_ >= 0) close(input_);
    // Once the program has been reaped its process number may belong to another process, so it is
    // signalled only while status_ is unset.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGTERM);
        if (!wait_for_end(std::chrono::seconds(5))) {
            // SIGKILL cannot be caught or ignored, so the wait after it needs no limit.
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
    // A process can be reaped only once, so later calls answer from the stored status.
    if (status_ >= 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int wait_status = 0;
        // With WNOHANG waitpid returns 0 while the program still runs.
        if (waitpid(pid_, &wait_status, WNOHANG) == pid_) {
            status_ = exit_status(wait_status);
            return true;
        }
        // The limit is checked after the poll, so even a limit of zero looks once; the 50 ms sleep
        // can carry the wait slightly past the limit.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace tooling
