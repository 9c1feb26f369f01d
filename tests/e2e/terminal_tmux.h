// A tmux server of the test's own (its own socket), with one window on a real
// pseudo-terminal: keys go in with send-keys, the screen comes out with capture-pane.
#pragma once

#include <string>
#include <vector>

namespace test_support {

class tmux_session {
public:
    // Starts `command` (run by sh) in a detached window of columns x rows cells.
    tmux_session(const std::string& command, int columns, int rows);
    ~tmux_session();
    tmux_session(const tmux_session&) = delete;
    tmux_session& operator=(const tmux_session&) = delete;

    bool started() const { return started_; }
    // Keys as send-keys names them: "Enter", "q", "C-c", "Right".
    void send_keys(const std::string& keys);
    // Bytes as the terminal would send them for its input, a mouse report say.
    void send_bytes(const std::string& bytes);
    // Appends from now on all the pane's program writes to the file.
    void record_output(const std::string& path);
    // Makes the window columns x rows cells, as a person resizing the terminal does.
    void resize(int columns, int rows);
    // The screen shown now (the alternate screen while one is in use), a string a row.
    std::vector<std::string> screen();
    // A tmux format such as "#{alternate_on}", for the window's pane.
    std::string pane_format(const std::string& format);

private:
    std::vector<std::string> tmux(std::vector<std::string> args) const;
    std::string socket_;
    bool started_ = false;
};

// Whether the screen shows text somewhere.
bool screen_holds(const std::vector<std::string>& screen, const std::string& text);
// The screen, one row a line, for failure messages.
std::string show_screen(const std::vector<std::string>& screen);

}  // namespace test_support
