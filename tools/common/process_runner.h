// Runs other programs with an argument vector (no shell, so no word of a command line is
// ever taken apart or interpreted): to its end, with its status and both output streams
// collected, or in the background while the caller drives it. The one place that spawns
// processes for the tests.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tooling {

struct process_run {
    bool started = false;  // false: the program could not be run at all (see error)
    int status = -1;       // exit status, or 128 + the signal that ended it
    std::string out, err;
    std::string error;
};

// argv[0] is looked up on PATH unless it holds a '/'. It runs in `directory` (empty: the
// caller's), with `environment` ("NAME=value"; empty: the process's own) and `input` on its
// standard input.
process_run run_process(const std::vector<std::string>& argv, const std::string& directory = "",
                        const std::vector<std::string>& environment = {}, const std::string& input = "");

// The process's environment with `set` in place, less the variables `keep` refuses.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& set,
                                          bool (*keep)(const std::string& name) = nullptr);

// A program left running while the caller drives it: standard input from a pipe the caller
// writes to, output to files, the given environment ("NAME=value"; empty: the process's own).
class background_process {
public:
    background_process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                       const std::string& out_path = "/dev/null", const std::string& err_path = "/dev/null");
    // Ends the program with SIGTERM if it still runs.
    ~background_process();
    background_process(const background_process&) = delete;
    background_process& operator=(const background_process&) = delete;

    bool started() const { return pid_ > 0; }
    void write_input(const std::string& text);
    // Whether it ended, within the limit (a guard against a hang, generous for loaded
    // machines); its exit status then (128 + a signal's number).
    bool wait_for_end(std::chrono::milliseconds limit = std::chrono::seconds(60));
    int status() const { return status_; }

private:
    int pid_ = -1;
    int input_ = -1;
    int status_ = -1;
};

}  // namespace tooling
