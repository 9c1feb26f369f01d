/*
 * Formats the program's messages and ends it. Both fatal ends restore text mode before anything
 * else, so that a message is written to a text screen, and error_exit_with fills program.err_buf
 * before error_exit prints it.
 */
#include "common/program.h"

#include <cstdarg>
#include <cstdio>

#include "hercules/hercules.h"
#include "platform/console/printable_text.h"
#include "platform/machine.h"

program_state program;

namespace {

std::string format_list(const char* format, va_list args) {
    // The measuring call uses up the list it is given, so it gets a copy and args stays whole for
    // the second call.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    // One char more than the text, for the null that vsnprintf writes; pop_back drops it again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
}

void restore_text_mode() {
    if (program.graphics_on) herc_text();
}

}  // namespace

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_list(format, args);
    va_end(args);
    return text;
}

std::string shown_name(const std::string& name) { return platform::printable_field(name); }

void error_exit() {
    restore_text_mode();
    auto& m = platform::machine();
    m.write_err("\n");
    m.write_err(program.prog_name + ": Err-- " + program.err_buf + "\n\n");
    platform::end_program(1);
}

void error_exit_with(const char* format, ...) {
    va_list args;
    va_start(args, format);
    program.err_buf = format_list(format, args);
    va_end(args);
    error_exit();
}

void fatal_exit() {
    restore_text_mode();
    platform::end_program(1);
}
