// The real terminal on standard output: its size, the signal that it changed, frames
// written in one go, and the primary device attributes question.
#pragma once

#include <string>

#include "platform/monitors/terminal/terminal_monitor.h"

namespace platform {

class tty_port final : public terminal_port {
public:
    // One at a time: catches SIGWINCH until destroyed.
    explicit tty_port(int output_fd);
    ~tty_port() override;
    tty_port(const tty_port&) = delete;
    tty_port& operator=(const tty_port&) = delete;

    terminal_size size() override;
    bool take_resize() override;
    void write(std::string_view frame) override;

private:
    int output_fd_;
};

// Sends the primary device attributes query (DA1) to output_fd and returns the terminal's
// reply read from input_fd (a terminal, put in raw mode meanwhile), or what came before
// the timeout: nothing from a terminal that does not answer.
std::string ask_primary_attributes(int input_fd, int output_fd, int timeout_ms);

}  // namespace platform
