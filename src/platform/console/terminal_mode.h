// Standard input's terminal, put in raw mode only while a key is awaited.
#pragma once

#include <termios.h>

namespace platform {

class terminal_mode {
public:
    explicit terminal_mode(int fd);
    ~terminal_mode() { restore(); }
    terminal_mode(const terminal_mode&) = delete;
    terminal_mode& operator=(const terminal_mode&) = delete;

    // Keys arrive byte by byte, without echo, Ctrl-C as a byte; output is left as it was.
    // Nothing happens when the input is not a terminal.
    void enter_raw();
    // Gives back the settings that raw mode replaced; harmless when not raw.
    void restore();
    bool is_terminal() const { return is_terminal_; }

private:
    int fd_;
    bool is_terminal_ = false;
    bool raw_ = false;
    termios saved_{};
};

// Raw mode for one scope.
class raw_scope {
public:
    explicit raw_scope(terminal_mode& mode) : mode_(mode) { mode_.enter_raw(); }
    ~raw_scope() { mode_.restore(); }
    raw_scope(const raw_scope&) = delete;
    raw_scope& operator=(const raw_scope&) = delete;

private:
    terminal_mode& mode_;
};

}  // namespace platform
