// A monitor takes the card's pictures to a person (or a file). Each encodes into memory
// first and writes once, so its output can be tested as bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/card/picture.h"
#include "platform/console/mouse_report.h"
#include "platform/machine.h"

namespace platform {

class monitor {
public:
    virtual ~monitor() = default;
    // The card's picture as it is now; called before every wait for a key and, where
    // shows_mode_changes, whenever the card's mode changes, except to switch the display
    // off (as a clear does). What went wrong, which ends the program, or empty.
    virtual std::string present(const picture& shown) = 0;
    // Whether the monitor takes the pictures of mode changes too, or only those before a
    // wait for a key.
    virtual bool shows_mode_changes() const { return true; }
    // A key typed into the monitor itself (a window), as a DOS key code; none for monitors
    // without input of their own.
    virtual std::optional<std::uint16_t> poll_key() { return std::nullopt; }
    // Whether the monitor has input of its own that the console must also wait for.
    virtual bool has_input() const { return false; }
    // The console reads keys from the terminal byte by byte from now on (true) or no longer
    // (false): the only time a monitor on that terminal may ask it for mouse reports.
    virtual void reading_keys(bool) {}
    // A mouse report the terminal sent among the keys; the key it stands for, if any (the
    // wheel's arrows). What it changes is shown at the next refresh.
    virtual std::optional<std::uint16_t> take_mouse(const mouse_report&) { return std::nullopt; }
    // Where the view stands, told before the wait whose picture shows it; for a status
    // line or a title.
    virtual void show_view(const view_hint&) {}
    // What the machine is busy with meanwhile (a font being made), for a window's title,
    // until the next show_view.
    virtual void show_progress(const std::string&) {}
    // Shows the view told last at once, over the picture shown last: a long reload shows
    // no picture meanwhile, only a note of how far it has come.
    virtual void redraw_status() {}
    // Called while the console waits for a key, also after a signal broke the wait: the
    // monitor redraws its last picture if its window changed size meanwhile.
    virtual void refresh() {}
    // The process is about to stop (Ctrl-Z on the terminal): give back what a shell needs
    // meanwhile, as at the end; the next picture takes it again.
    virtual void suspend() {}
    // Gives back whatever the monitor took (the terminal's screen, a window); called at
    // every end of the program, before any message is written.
    virtual void release() {}
    // At an exit the program did not choose (a library's): gives back only what outlives
    // the process, the terminal's screen. A window goes with the process, and talking to
    // its display then may be what cannot be done: the display may be what went away.
    virtual void release_at_exit() { release(); }
};

}  // namespace platform
