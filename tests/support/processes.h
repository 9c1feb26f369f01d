// Other programs run from the tests, dvipeek first among them, through the one process
// runner: the source tree to run them in, an environment free of the tester's own
// settings, and waiting for what a program shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/process_runner.h"
#include "common/scratch_directory.h"
#include "platform/card/picture.h"

namespace test_support {

using tooling::background_process;
using tooling::process_run;
using tooling::run_process;
using tooling::scratch_directory;

struct process_result {
    int status = -1;
    std::string out, err;
    std::vector<platform::picture> pictures;
};

// The repository, for fixtures and the documents.
std::string source_path(const std::string& relative);
// The build directory, for what a failed test leaves to look at.
std::string build_path(const std::string& relative);

// The process's environment less FONTDIR and the DVIPEEK_ settings, with `set` in place
// and the TeX drive off unless `set` says otherwise.
std::vector<std::string> test_environment(std::map<std::string, std::string> set = {});

// Runs build/dvipeek in the source tree as a user would: arguments, keys on standard input,
// no monitor; collects the exit status, both output streams and the snapshot pictures.
process_result run_dvipeek(const std::vector<std::string>& args, const std::string& input,
                           std::map<std::string, std::string> env = {});

// As run_dvipeek, started by sh after the commands of shell_setup ("ulimit -n 8"), which
// shape the process it runs in; it inherits no descriptor of the test but 0, 1 and 2.
process_result run_dvipeek_after(const std::string& shell_setup, const std::vector<std::string>& args,
                                 const std::string& input, std::map<std::string, std::string> env = {});

// A program `name` in the directory `bin` (made if need be), for the front of PATH, that
// hangs: its shell starts a long sleep, writes the ids of both to `started` ("shell
// sleep", the file appearing whole), and waits.
void write_hanging_program(const std::string& bin, const std::string& name, const std::string& started);
// Whether the process has ended: gone, or a zombie that whoever adopted it has yet to reap.
bool process_ended(int pid);

// Whether a program of this name is on PATH.
bool tool_found(const std::string& name);

// Asks until the answer is yes or the time is up; the last answer. The limit only guards
// against a hang: it is generous, so that a heavily loaded machine is not taken for a fault.
bool wait_until(const std::function<bool()>& ready,
                std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace test_support
