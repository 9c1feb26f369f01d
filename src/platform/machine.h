// The stand-in for DOS, the BIOS and the Hercules card: the one interface through which
// the previewer reaches anything outside itself. The program runs on the host machine;
// tests and fuzz targets install machines of their own.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/card/hercules_data_sheet.h"
#include "platform/stream.h"

namespace platform {

// A break handler never returns: it ends the program through end_program.
using break_handler_fn = void (*)();

// Where the view stands, as the system tells it before each wait for a key: a hint for a
// status display of the machine's own, which changes nothing the program does.
struct view_hint {
    std::string document;   // the DVI file's name as opened
    std::int16_t page = 0;  // the page's \count0
    int band = 1;           // 1 the top band, 2 the middle, 3 the bottom one
    bool shifted = false;   // the view moved sideways by the Right arrow
    int place = 0;          // the page's place among the file's pages, from 1
    int pages = 0;          // how many pages the file has; 0 when the postamble was not read
    std::string note = {};  // the machine's own: why the picture is not the file's newest
    bool operator==(const view_hint&) const = default;
};

class machine_interface {
public:
    virtual ~machine_interface() = default;

    // I/O ports and the BIOS.
    virtual void port_out(std::uint16_t port, std::uint8_t value) = 0;
    virtual std::uint8_t port_in(std::uint16_t port) = 0;
    virtual std::uint16_t bios_equipment() = 0;  // interrupt 11h
    // 64 KB: page 0 (segment B000h) then page 1 (segment B800h). The pointer stays valid
    // for the machine's life, so pixel work costs no call through this interface.
    virtual std::uint8_t* display_memory() = 0;

    // Console. Standard output is flushed before every wait.
    virtual void write_out(std::string_view text) = 0;
    virtual void write_err(std::string_view text) = 0;
    // Waits for one line of standard input and discards it (any length; end of input ends
    // the line).
    virtual void read_line() = 0;
    // Waits for one key without echo: an ordinary key's code, or an extended key's scan
    // code shifted left by 8. A break, or the end of input, runs the break handler.
    virtual std::uint16_t read_key_code() = 0;
    virtual void set_break_handler(break_handler_fn handler) = 0;
    // What the screen shows now; a machine that shows no status ignores it.
    virtual void show_view(const view_hint&) {}
    // Runs the break handler if a break has arrived since the last request: what every
    // console and file request does first, and what break_point asks for.
    virtual void check_break() {}

    // Files (DOS names, read-only, binary) and the environment.
    virtual std::unique_ptr<stream> open_file(const std::string& dos_name) = 0;
    // Whether the last open_file found nothing because the process had no file handle
    // left (DOS's error 4, "too many open files"), not for want of the file.
    virtual bool out_of_file_handles() { return false; }
    // The DVI file the program previews, opened as any file unless the machine watches it
    // for changes (and then serves a copy of its own).
    virtual std::unique_ptr<stream> open_document(const std::string& dos_name) { return open_file(dos_name); }
    virtual std::optional<std::string> environment(const std::string& name) = 0;

    // The one way the program ends.
    [[noreturn]] virtual void end_program(int status) = 0;
};

machine_interface& machine();

// Set by the machine (from a signal handler) when a break arrives, cleared when its
// check_break takes it.
extern volatile std::sig_atomic_t break_arrived;

// Where the busy program takes a break at once rather than at its next request: before
// each piece of work that grows with the input (a glyph or a rule drawn, a font looked up,
// a glyph decoded) and at every refill of a stream, so that no more than a window of cheap
// commands runs between two. No call while no break has arrived.
inline void break_point() {
    if (break_arrived != 0) [[unlikely]]
        machine().check_break();
}

// Installs the machine the system runs on; the caller keeps it alive.
void install_machine(machine_interface* m);
// Ends the program through the installed machine.
[[noreturn]] void end_program(int status);

}  // namespace platform
