// The ends of the program and the values every part shares to report them.
#pragma once

#include <string>

struct program_state {
    std::string prog_name;     // the program's name as the system passed it
    std::string err_buf;       // the message of the fatal error being reported
    bool graphics_on = false;  // set once the screen is in graphics mode
};
extern program_state program;

// Writes "\n%s: Err-- %s\n\n" with prog_name and err_buf after restoring text mode.
[[noreturn]] void error_exit();
// Formats err_buf as printf does, then error_exit. The buffer grows to fit any message.
[[noreturn]] void error_exit_with(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Ends the program without a message.
[[noreturn]] void fatal_exit();

// A name from the files read or the command line as a message shows it: its control
// characters as '?', so that a line feed in it cannot start a line of its own.
std::string shown_name(const std::string& name);

// printf into a std::string of whatever length the result needs.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
