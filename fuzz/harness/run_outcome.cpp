/*
 * Judges how a run of the program ended. end_problem tests the ending, the exit status and the
 * screen mode in turn and then passes the writes to standard error to message_problem, so the
 * first problem found is the one reported. An empty text means a clean end throughout:
 * require_clean_end returns on it and otherwise prints the problem and aborts.
 */
#include "fuzz/harness/run_outcome.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

// Warnings that let the program go on (an ignored magnification, a PK file name whose
// resolutions differ) may come before the one message, which must end standard error.
std::string message_problem(const std::vector<std::string>& writes) {
    const std::string head = std::string(prog_name) + ": Err-- ";
    std::vector<std::size_t> messages;
    for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
        // A message is two writes, a lone line feed and then the head, so a head inside a
        // warning's own write is not counted. Testing i + 1 against the size keeps an empty list
        // from wrapping below zero.
        if (writes[i] == "\n" && writes[i + 1].compare(0, head.size(), head) == 0) messages.push_back(i + 1);
    }
    if (messages.empty()) return {};
    if (messages.size() > 1) return "more than one error message";
    const std::string& message = writes[messages.front()];
    if (messages.front() + 1 != writes.size())
        return "the error message is not the last thing on standard error";
    if (message.size() < head.size() + 2 || message.compare(message.size() - 2, 2, "\n\n") != 0) {
        return "the error message does not end in a blank line";
    }
    // This is exactly what error_exit writes when err_buf is empty.
    if (message.size() == head.size() + 2) return "the error message is empty";
    return {};
}

}  // namespace

std::string err_text(const run_outcome& outcome) {
    std::string text;
    for (const auto& w : outcome.err_writes) text += w;
    return text;
}

std::string end_problem(const run_outcome& outcome) {
    if (!outcome.ended) return "the program returned instead of ending";
    if (outcome.status != 1) return "exit status " + std::to_string(outcome.status) + ", not 1";
    if (outcome.graphics_on && !outcome.text_mode) return "the screen was left in graphics mode";
    return message_problem(outcome.err_writes);
}

void require_clean_end(const run_outcome& outcome) {
    const std::string problem = end_problem(outcome);
    if (problem.empty()) return;
    std::fprintf(stderr, "unclean end: %s\nstandard error was:\n%s\n", problem.c_str(),
                 err_text(outcome).c_str());
    std::abort();
}

}  // namespace fuzz
