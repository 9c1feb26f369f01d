/*
 * The ways out of the program meet in end, which gives the terminal and monitors back before it
 * writes the last words, flushes and exits. A break runs the handler first. exiting_ leads the
 * exit callback to the current object when something else calls exit.
 */
#include "platform/host/host_exit.h"

#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

constexpr int failure_status = 1;

}  // namespace

host_exit::host_exit(platform::console& console, host_display& display)
    : console_(console), display_(display), stderr_is_terminal_(isatty(STDERR_FILENO) == 1) {
    exiting_ = this;
    static const bool registered = std::atexit(give_back_at_exit) == 0;
    (void)registered;
}

host_exit::~host_exit() {
    if (exiting_ == this) exiting_ = nullptr;
}

void host_exit::run_break() {
    // Set before the handler runs, so that an end_program called from it does not start a replay
    // again.
    breaking_ = true;
    console_.restore_terminal();
    if (break_handler_ != nullptr) break_handler_();
    end(failure_status);
}

void host_exit::fail(const std::string& message) {
    last_words_ = "dvipeek: " + message + "\n";
    run_break();
}

void host_exit::end(int status) {
    give_back();
    // std::exit runs give_back_at_exit, which would otherwise release everything twice.
    exiting_ = nullptr;  // given back already
    if (!last_words_.empty()) console_.write_err(last_words_);
    console_.flush();
    std::exit(status);
}

void host_exit::give_back() {
    console_.restore_terminal();
    display_.release();
}

void host_exit::give_back_at_exit() {
    if (exiting_ == nullptr) return;
    exiting_->console_.restore_terminal();
    exiting_->display_.release_at_exit();
}

}  // namespace platform
