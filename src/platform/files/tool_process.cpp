/*
 * Runs a named program as a child and gathers its status, output and error text into a tool_run.
 * The path is resolved, the input and error descriptors opened and the argument array built in the
 * parent, before run_child_group is handed the function that execs. What that call returns then
 * decides the outcome, and the error text is read back from an in-memory file.
 */
#include "platform/files/tool_process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "platform/child_group.h"

extern char** environ;

namespace platform {

namespace {

// A descriptor closed when it goes out of scope.
class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool is_program(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Found before the fork, so that the child only execs.
std::optional<std::string> program_path(const std::string& name) {
    if (name.find('/') != std::string::npos) return is_program(name) ? std::optional(name) : std::nullopt;
    const char* path = std::getenv("PATH");
    const std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    // The bound is <= so that an empty entry after a final colon still counts. With "/bin:" the
    // first round tries /bin, start becomes 5, the string's length, and a second round tries the
    // current directory.
    for (std::size_t start = 0; start <= directories.size();) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        const std::string directory = end == start ? "." : directories.substr(start, end - start);
        if (const std::string candidate = directory + "/" + name; is_program(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// Reads at explicit offsets from 0, because the child wrote through a duplicate of this descriptor
// and the shared file position stands after its last byte. A read error ends the text just as the
// end of the file does.
std::string whole_file(int fd) {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

// A child that exits with 2 gives 2; one ended by SIGKILL, signal 9, gives 137.
int exit_status(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    return 128 + WTERMSIG(wait_status);
}

// In the forked child: only calls that are safe there.
[[noreturn]] void exec_tool(const char* path, char* const* arguments, int input, int errors) {
    ::dup2(input, STDIN_FILENO);
    ::dup2(errors, STDERR_FILENO);
    struct sigaction by_default = {};
    by_default.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &by_default, nullptr);  // the previewer's own ignoring of it is not inherited
    ::execve(path, arguments, environ);
    ::_exit(127);
}

}  // namespace

tool_run run_tool(const std::vector<std::string>& argv, const std::function<void()>& while_waiting) {
    tool_run run;
    const auto path = program_path(argv.at(0));
    if (!path) {
        run.start_error = ENOENT;
        return run;
    }
    // Standard error into memory: nothing to drain while the child runs.
    const descriptor input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    // Close-on-exec holds for this descriptor only: the duplicate that exec_tool puts on standard
    // error lacks the flag and survives the exec.
    const descriptor errors(::memfd_create("dvipeek-tool-errors", MFD_CLOEXEC));
    if (input.get() < 0 || errors.get() < 0) {
        run.start_error = errno;
        return run;
    }
    // The pointers borrow argv's strings rather than copy them; execve finds the end by the
    // closing null.
    std::vector<char*> arguments;
    for (const std::string& a : argv) arguments.push_back(const_cast<char*>(a.c_str()));
    arguments.push_back(nullptr);
    const child_group_run child = run_child_group(
        [&] { exec_tool(path->c_str(), arguments.data(), input.get(), errors.get()); }, while_waiting);
    // After a break the status stays -1 and output collected so far is not handed on.
    if (child.broken) {
        run.how = tool_run::outcome::broken_off;
        return run;
    }
    if (child.status == -1) {
        run.start_error = errno;
        return run;
    }
    run.how = tool_run::outcome::ended;
    run.status = exit_status(child.status);
    run.out.assign(child.output.begin(), child.output.end());
    run.err = whole_file(errors.get());
    return run;
}

}  // namespace platform
