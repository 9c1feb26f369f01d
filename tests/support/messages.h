// The previewer's messages as a test expects them on standard error.
#pragma once

#include <string>

namespace test_support {

// What error_exit writes for a message when the program runs as dvipeek.
std::string error_text(const std::string& message);
// The same with no program name, as when a test calls a reading step directly.
std::string nameless_error_text(const std::string& message);

}  // namespace test_support
