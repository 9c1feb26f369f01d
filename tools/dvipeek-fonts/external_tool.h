// Runs a program of the TeX installation with an argument vector (no shell, so no name
// from a DVI file is ever taken apart or interpreted), in a directory of the caller's,
// with no input and its two output streams collected.
#pragma once

#include <string>
#include <vector>

struct tool_run {
    bool started = false;  // false: the program could not be run at all (see error)
    int status = -1;       // exit status, or 128 + the signal that ended it
    std::string out, err;
    std::string error;
};

// argv[0] is looked up on PATH. The environment is the given one, or the process's own
// when `environment` is empty.
tool_run run_tool(const std::vector<std::string>& argv, const std::string& directory,
                  const std::vector<std::string>& environment = {});

// A fresh directory for a tool's work, removed on destruction.
class work_directory {
public:
    work_directory();
    ~work_directory();
    work_directory(const work_directory&) = delete;
    work_directory& operator=(const work_directory&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
