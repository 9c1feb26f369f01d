/*
 * Puts a message between a leading newline and a closing blank line; an empty program name still
 * leaves the colon before Err--.
 */
#include "support/messages.h"

namespace test_support {

namespace {

std::string error_text_of(const std::string& program_name, const std::string& message) {
    return "\n" + program_name + ": Err-- " + message + "\n\n";
}

}  // namespace

std::string error_text(const std::string& message) { return error_text_of("dvipeek", message); }

std::string nameless_error_text(const std::string& message) { return error_text_of("", message); }

}  // namespace test_support
