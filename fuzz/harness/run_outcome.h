// How a run of the whole program on one fuzz input ended, and whether that end is one
// that every input must get: exit status 1, at most one message in the form error_exit
// writes it, and the screen back in text mode when it had gone to graphics.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

inline constexpr const char* prog_name = "dvipeek";

struct run_outcome {
    bool ended = false;  // the program ended (rather than returning)
    int status = 0;
    // Standard error as written, one text per write: error_exit writes a line feed and
    // then its message, which tells the message apart from warnings whatever the text of
    // a file name inside a warning.
    std::vector<std::string> err_writes;
    bool graphics_on = false;  // the screen went to graphics during the run
    bool text_mode = false;    // the last mode written was text mode, display on
};

// All of standard error.
std::string err_text(const run_outcome& outcome);

// What is wrong with the end, or an empty text when it is clean.
std::string end_problem(const run_outcome& outcome);

// Writes the problem and aborts, so that the fuzzer keeps the input; returns when the end
// is clean.
void require_clean_end(const run_outcome& outcome);

}  // namespace fuzz
