// What the end-to-end tests of the terminal and window monitors share: running the tools
// they drive (tmux, Xvfb, xdotool, xwd), waiting for what those tools show, a scratch
// directory, and a document of thick rules at known places.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The whole of a file; empty if there is none.
std::string read_file(const std::string& path);

// Whether a program of this name is on PATH.
bool tool_found(const std::string& name);

struct tool_run {
    int status = -1;
    std::string out;  // standard output; standard error is dropped
};
tool_run run_tool(const std::vector<std::string>& argv);

// A program left running while the test drives it: standard input from a pipe the test
// writes to, output to files, the environment the test's own plus `environment`.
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
    // Whether it ended, within the limit; its exit status then (128 + a signal's number).
    bool wait_for_end(std::chrono::milliseconds limit = std::chrono::seconds(15));
    int status() const { return status_; }

private:
    int pid_ = -1;
    int input_ = -1;
    int status_ = -1;
};

// Asks until the answer is yes or the time is up; the last answer.
bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit = std::chrono::seconds(15));

// A directory of its own for one test, removed with it.
class scratch_directory {
public:
    scratch_directory();
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A rule of the card's screen, in screen pixels: columns [left, right), rows [top, bottom).
struct screen_rule {
    int left, top, right, bottom;
};

// Two pages without fonts: page 1 holds page1_rule, page 2 page2_rule and then, when
// broken, an undefined command (250) that ends the program while page 2 is shown.
inline constexpr screen_rule page1_rule = {120, 120, 600, 168};
inline constexpr screen_rule page2_rule = {360, 216, 600, 264};
void write_rules_document(const std::string& path, bool broken_page2 = false);
