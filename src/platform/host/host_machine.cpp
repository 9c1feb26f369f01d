#include "platform/host/host_machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/console/break_signals.h"
#include "platform/console/printable_text.h"
#include "platform/host/host_display.h"
#include "platform/host/host_documents.h"
#include "platform/host/host_exit.h"
#include "platform/host/host_files.h"
#include "platform/host/host_input.h"
#include "platform/host/host_process.h"
#include "platform/host/host_settings.h"
#include "platform/keys.h"
#include "platform/monitors/select.h"
#include "platform/monitors/snapshot_writer.h"
#include "platform/monitors/terminal/open_terminal.h"
#include "platform/waiting_output.h"

namespace platform {

namespace {

constexpr int failure_status = 1;

// The machine's rooms, wired: each request of the program goes to the room that serves it,
// and what one room tells goes on to the others from here.
class host_machine final : public machine_interface {
public:
    host_machine(std::unique_ptr<break_signals> breaks, const host_settings& settings,
                 std::unique_ptr<monitor> chosen, std::optional<snapshot_writer> snapshots, bool watch)
        : input_(std::move(breaks)),
          display_(settings, std::move(chosen), std::move(snapshots)),
          files_(
              settings.tex_drive, [this](std::string_view text, bool stays) { show_progress(text, stays); },
              [this] { return display_.shows_graphics(); },
              [this] { input_.serve_while_busy(display_.monitors()); }),
          documents_(watch, display_.status_line()),
          exit_(input_.console(), display_) {}

    void port_out(std::uint16_t port, std::uint8_t value) override {
        if (display_.port_out(port, value) && !documents_.replaying()) present(false);
    }
    std::uint8_t port_in(std::uint16_t port) override { return display_.port_in(port); }
    std::uint16_t bios_equipment() override { return display_.bios_equipment(); }
    std::uint8_t* display_memory() override { return display_.memory(); }

    void write_out(std::string_view text) override {
        check_break();
        if (!documents_.pass(message_channel::out, text)) return;
        if (!input_.console().write_out(text)) exit_.run_break();
        display_.echo(text);
    }
    void write_err(std::string_view text) override {
        if (!documents_.pass(message_channel::err, text)) return;
        input_.console().write_err(text);
        display_.echo(text, teletype::controls::messages);
        exit_.told_message();
    }
    void read_line() override {
        check_break();
        if (documents_.feed_line()) return;
        display_.end_progress();
        present(true);
        display_.start_line();
        const auto take = [this](std::uint16_t key) { return edit_line(key); };
        console_wait waited = input_.read_line(display_.monitors(), take);
        for (; waited.kind == console_wait::suspend; waited = input_.read_line(display_.monitors(), take))
            suspend();
        if (waited.kind != console_wait::done) exit_.run_break();
        exit_.waited();
        documents_.took_line();
    }
    std::uint16_t read_key_code() override {
        check_break();
        if (documents_.watching()) {
            if (const auto key = documents_.feed_key()) {
                if (documents_.time_to_look()) look_during_replay();
                return *key;
            }
            documents_.reload_when_changed();  // also a change made while the page was drawn
            write_released(documents_.release_held());
            if (const auto typed = documents_.next_typed()) return take_typed(*typed);
        }
        display_.end_progress();
        display_.show_status(status_note());
        present(true);
        std::optional<host_input::document_wake> document;
        if (documents_.watching())
            document = {documents_.wake_fd(), [this] { documents_.reload_when_changed(); }};
        console_wait waited = input_.read_key(display_.monitors(), document);
        for (; waited.kind == console_wait::suspend; waited = input_.read_key(display_.monitors(), document))
            suspend();
        if (waited.kind != console_wait::done) exit_.run_break();  // a break, the end of input or of output
        exit_.waited();
        documents_.took_key(waited.code);
        return waited.code;
    }
    void set_break_handler(break_handler_fn handler) override { exit_.set_break_handler(handler); }
    // Told to the monitors with the picture before the wait, once a replay, which shows
    // nothing, has come to where the person stood.
    void show_view(const view_hint& view) override { display_.remember_view(view); }
    // A break that came while the program was busy counts at its next console or file
    // request, as the DOS break check does, or at the next break point.
    void check_break() override {
        if (input_.breaks().take()) exit_.run_break();
        if (input_.breaks().take_stop()) suspend();
    }

    std::unique_ptr<stream> open_file(const std::string& dos_name) override {
        check_break();
        auto opened = files_.open(dos_name);
        check_break();  // a break while mktexpk ran ends the program, not only the font
        return opened;
    }
    bool out_of_file_handles() override { return files_.out_of_file_handles(); }
    std::unique_ptr<stream> open_document(const std::string& dos_name) override {
        check_break();
        auto document = documents_.watching() ? documents_.open(dos_name) : files_.open(dos_name);
        document = files_.serve_document(std::move(document));
        check_break();  // a break while dvicopy ran ends the program
        return document;
    }
    std::optional<std::string> environment(const std::string& name) override {
        return process_environment(name);
    }

    // A replayed run that ended before it stood where the person stood runs again.
    [[noreturn]] void end_program(int status) override {
        if (documents_.replaying() && !exit_.breaking()) {
            const auto after = documents_.replay_ended();
            write_released(after.messages);
            if (after.run_again) documents_.run_again();
        }
        if (exit_.ends_on_unread_message() && display_.has_window()) stay_on_the_message();
        exit_.end(status);
    }

private:
    // Which font is being made, on the console (where the line stays when told so), the
    // text screen and a window's title.
    void show_progress(std::string_view text, bool stays) {
        input_.console().show_progress(text);
        if (stays) input_.console().keep_progress();
        display_.show_progress(text);
        present(false);
    }

    // As a DOS screen stays after a program, the window stays on the text screen with the
    // message until a key or its close button: started from a launcher, nobody would
    // read the message otherwise.
    void stay_on_the_message() {
        present(false);
        input_.console().flush();  // the message reaches standard error now, not at the end
        static_cast<void>(input_.read_key(display_.monitors(), std::nullopt));
    }

    // While a replay runs the keys typed are held for its end, a break is taken at once,
    // and once it has run long the status line says how far it is.
    void look_during_replay() {
        for (const console_wait& typed : input_.typed_keys(display_.monitors())) {
            if (typed.kind == console_wait::brk) exit_.run_break();
            if (typed.kind == console_wait::suspend) suspend();
            if (typed.kind == console_wait::done) documents_.typed_meanwhile(typed.code);
        }
        if (const auto note = documents_.replay_note()) display_.show_note_now(*note);
    }

    // A key typed during the replay, taken once it is over as if typed now; but q, which
    // ended the replay, with no picture of how far it came.
    std::uint16_t take_typed(std::uint16_t key) {
        if (!key::is_quit(key)) {
            display_.show_status(documents_.note());
            present(true);
        }
        documents_.took_key(key);
        return key;
    }

    // A monitor that fails ends the program with its message.
    void present(bool before_wait) {
        if (const std::string error = display_.present(before_wait); !error.empty()) exit_.fail(error);
    }

    // What the status line says of the document beyond where the view stands: why its
    // virtual fonts were not expanded, why a change was not reloaded.
    std::optional<std::string> status_note() const {
        const std::string& expansion = files_.document_note();
        const std::optional<std::string> reload = documents_.note();
        if (expansion.empty()) return reload;
        if (!reload || reload->empty()) return expansion;
        return expansion + "; " + *reload;
    }

    // A key typed into a window at the prompt; Enter ends the line, which goes nowhere else.
    std::optional<std::uint16_t> edit_line(std::uint16_t key) {
        if (key == key::enter) {
            display_.echo("\n");
            return key;
        }
        if (display_.echo_typed(key)) present(false);
        return std::nullopt;
    }

    // Ctrl-Z or SIGTSTP: the terminal given back as at the end, the process stopped;
    // once continued, the monitors show the card's picture again.
    void suspend() {
        display_.suspend();
        input_.console().stop_process();
        if (display_.has_card() && !documents_.replaying()) present(false);
    }

    void write_released(const std::vector<message>& messages) {
        for (const auto& m : messages) {
            if (m.channel == message_channel::err)
                input_.console().write_err(m.text);
            else if (!input_.console().write_out(m.text))
                exit_.run_break();
        }
    }

    // Destroyed in the reverse order: the monitors before the console, as at the end.
    host_input input_;
    host_display display_;
    host_files files_;
    host_documents documents_;
    host_exit exit_;
};

// A setting the machine cannot use, or a part it cannot have. The message may echo a
// setting's value, which may hold anything.
[[noreturn]] void refuse_to_start(const std::string& error) {
    std::fprintf(stderr, "dvipeek: %s\n", printable(error).c_str());
    std::exit(failure_status);
}

// A line for the person at the terminal the program was started from, on whichever of
// standard error and output is that terminal: never into a file or pipe, where it would
// change what the previewer writes.
void tell_the_terminal(const std::string& notice) {
    const int fd = isatty(STDERR_FILENO) == 1   ? STDERR_FILENO
                   : isatty(STDOUT_FILENO) == 1 ? STDOUT_FILENO
                                                : -1;
    if (fd >= 0) static_cast<void>(write_all(fd, "dvipeek: " + printable_field(notice) + "\n"));
}

// Asked for before the previewer starts, so it meets neither its command line nor its
// exit status.
[[noreturn]] void tell_version() {
    std::fputs("dvipeek " DVIPEEK_VERSION "\n", stdout);
    std::exit(0);
}

}  // namespace

void install_host_machine() {
    open_standard_descriptors();
    ignore_broken_pipes();
    wait_on_full_standard_streams();
    const auto read = read_host_settings(process_environment);
    if (!read.error.empty()) refuse_to_start(read.error);
    if (read.settings.version_only) tell_version();
    monitor_choice choice = select_monitor(read.settings.monitor,
                                           {isatty(STDOUT_FILENO) == 1, process_environment,
                                            standard_terminal_attributes(), keys_from_standard_terminal()});
    if (!choice.error.empty()) refuse_to_start(choice.error);
    if (!choice.notice.empty()) tell_the_terminal(choice.notice);
    std::optional<snapshot_writer> snapshots;
    if (read.settings.snapshot) {
        snapshots.emplace(*read.settings.snapshot);
        if (const std::string error = snapshots->check_first_file(); !error.empty()) refuse_to_start(error);
    }
    // Standard output reaches the terminal only when the program waits, or at its end.
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    auto breaks = std::make_unique<break_signals>();
    if (breaks->failure() != 0)
        refuse_to_start(std::string("no pipe for console breaks: ") + std::strerror(breaks->failure()));
    const bool watch = read.settings.watch == watch_setting::on ||
                       (read.settings.watch == watch_setting::automatic && choice.chosen != nullptr);
    install_machine(new host_machine(std::move(breaks), read.settings, std::move(choice.chosen),
                                     std::move(snapshots), watch));  // lives until the program ends
}

std::unique_ptr<machine_interface> make_host_machine(const host_settings& settings,
                                                     std::unique_ptr<monitor> chosen,
                                                     std::optional<snapshot_writer> snapshots, bool watch) {
    return std::make_unique<host_machine>(std::make_unique<break_signals>(), settings, std::move(chosen),
                                          std::move(snapshots), watch);
}

}  // namespace platform
