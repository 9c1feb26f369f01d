/*
 * Switches a terminal to raw input and back, with the settings found on entry kept for the return.
 */
#include "platform/console/terminal_mode.h"

#include <unistd.h>

namespace platform {

terminal_mode::terminal_mode(int fd) : fd_(fd) { is_terminal_ = isatty(fd) == 1; }

void terminal_mode::enter_raw() {
    // Entering again while raw must stop before tcgetattr, or saved_ would take the raw settings
    // and the original ones would be lost.
    if (!is_terminal_ || raw_ || tcgetattr(fd_, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
}

void terminal_mode::restore() {
    if (!raw_) return;
    tcsetattr(fd_, TCSANOW, &saved_);
    raw_ = false;
}

}  // namespace platform
