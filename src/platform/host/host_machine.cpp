#include "platform/host/host_machine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/card/hercules_card.h"
#include "platform/card/teletype.h"
#include "platform/console/break_signals.h"
#include "platform/console/console.h"
#include "platform/console/printable_text.h"
#include "platform/files/tex_drive.h"
#include "platform/host/document_watch.h"
#include "platform/host/host_process.h"
#include "platform/host/host_settings.h"
#include "platform/host/input_replay.h"
#include "platform/keys.h"
#include "platform/monitors/select.h"
#include "platform/monitors/snapshot_writer.h"

namespace platform {

namespace {

constexpr int failure_status = 1;
// A font name longer than this is cut in the progress line, which must stay one line.
constexpr std::size_t progress_name_bytes = 40;

std::optional<std::string> process_environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// What watching the document takes: the watch, the input to replay and what became of the
// last change.
struct reload_parts {
    document_watch document;
    input_replay input;
    bool on_previous_copy = false;  // the new copy would not preview: the one before it runs
    std::string not_reloaded;       // and why, for the status line
};

class host_machine final : public machine_interface {
public:
    host_machine(std::unique_ptr<break_signals> breaks, const host_settings& settings,
                 std::unique_ptr<monitor> chosen, std::optional<snapshot_writer> snapshots, bool watch)
        : breaks_(std::move(breaks)),
          console_(STDIN_FILENO, stdout, stderr, isatty(STDERR_FILENO) == 1, *breaks_),
          show_status_(settings.status),
          status_line_(settings.status && chosen != nullptr) {
        if (settings.adapter == adapter_kind::hercules) {
            card_.emplace();
        } else {
            no_card_memory_.resize(display_memory_size);
        }
        if (settings.tex_drive) tex_drive_.emplace();
        if (watch) reload_.emplace();
        if (chosen) monitors_.push_back(std::move(chosen));
        if (snapshots) monitors_.push_back(std::make_unique<snapshot_writer>(std::move(*snapshots)));
        if (card_) shown_mode_ = card_->mode();
        exiting_host = this;
        static const bool registered = std::atexit(give_back_at_exit) == 0;
        (void)registered;
    }
    ~host_machine() override {
        if (exiting_host == this) exiting_host = nullptr;
    }

    void port_out(std::uint16_t port, std::uint8_t value) override {
        if (!card_) return;
        card_->port_out(port, value);
        if (card_->mode() == shown_mode_) return;
        shown_mode_ = card_->mode();
        // The display goes off only while a page is cleared, and comes back on at once:
        // monitors are not told, so that the terminal keeps its alternate screen and a
        // window its picture until the next one.
        if (!(shown_mode_.mode_control & mode_video_enable) || replaying()) return;
        present(false);
    }
    std::uint8_t port_in(std::uint16_t port) override { return card_ ? card_->port_in(port) : open_bus; }
    std::uint16_t bios_equipment() override { return card_ ? equipment_monochrome : equipment_colour; }
    std::uint8_t* display_memory() override { return card_ ? card_->memory() : no_card_memory_.data(); }

    void write_out(std::string_view text) override {
        check_break();
        if (reload_ && !reload_->input.pass(message_channel::out, text)) return;
        if (!console_.write_out(text)) run_break();
        if (card_) teletype_.write(*card_, text);
    }
    void write_err(std::string_view text) override {
        if (reload_ && !reload_->input.pass(message_channel::err, text)) return;
        console_.write_err(text);
        if (card_) teletype_.write(*card_, text, teletype::controls::messages);
    }
    void read_line() override {
        check_break();
        if (reload_ && reload_->input.feed_line()) return;
        show_before_wait();
        typed_ = 0;
        const wait_hooks hooks =
            wait_hooks_for_monitors([this](std::uint16_t key) { return edit_line(key); }, false);
        console_wait waited = console_.read_line(hooks);
        for (; waited.kind == console_wait::suspend; waited = console_.read_line(hooks)) suspend();
        if (waited.kind != console_wait::done) run_break();
        if (reload_) reload_->input.took_line();
    }
    std::uint16_t read_key_code() override {
        check_break();
        if (reload_) {
            if (const auto key = reload_->input.feed_key()) return *key;
            reload_when_changed();  // also a change made while the page was drawn
            write_released(reload_->input.release_held());
        }
        if (show_status_ && view_) {
            view_hint shown = *view_;
            if (reload_) shown.note = reload_->not_reloaded;
            for (const auto& m : monitors_) m->show_view(shown);
        }
        show_before_wait();
        const wait_hooks hooks = wait_hooks_for_monitors(
            [](std::uint16_t key) { return std::optional<std::uint16_t>(key); }, true);
        console_wait waited = console_.read_key(hooks);
        for (; waited.kind == console_wait::suspend; waited = console_.read_key(hooks)) suspend();
        if (waited.kind != console_wait::done) run_break();  // a break, the end of input or of output
        if (reload_) reload_->input.took_key(waited.code);
        return waited.code;
    }
    void set_break_handler(break_handler_fn handler) override { break_handler_ = handler; }
    // Told to the monitors with the picture before the wait, once a replay, which shows
    // nothing, has come to where the person stood.
    void show_view(const view_hint& view) override { view_ = view; }
    // A break that came while the program was busy counts at its next console or file
    // request, as the DOS break check does, or at the next break point.
    void check_break() override {
        if (breaks_->take()) run_break();
        if (breaks_->take_stop()) suspend();
    }

    std::unique_ptr<stream> open_file(const std::string& dos_name) override {
        check_break();
        tex_drive* tex = tex_drive_ ? &*tex_drive_ : nullptr;
        const auto file = host_file_for(dos_name, process_environment, tex, true,
                                        [this](const tex_font& font) { show_making(font); });
        check_break();  // a break while mktexpk ran ends the program, not only the font
        errno = 0;
        auto opened = file ? open_located_file(*file) : nullptr;
        out_of_file_handles_ = !opened && (errno == EMFILE || errno == ENFILE);
        return opened;
    }
    bool out_of_file_handles() override { return out_of_file_handles_; }
    std::unique_ptr<stream> open_document(const std::string& dos_name) override {
        if (!reload_) return open_file(dos_name);
        check_break();
        const auto path = host_path_for(dos_name, process_environment);
        return path ? reload_->document.open(*path) : nullptr;
    }
    std::optional<std::string> environment(const std::string& name) override {
        return process_environment(name);
    }

    [[noreturn]] void end_program(int status) override {
        if (replaying() && !breaking_) run_again_after_end();
        give_back();
        exiting_host = nullptr;  // given back already
        if (!last_words_.empty()) console_.write_err(last_words_);
        console_.flush();
        std::exit(status);
    }

private:
    void give_back() {
        console_.restore_terminal();
        for (const auto& m : monitors_) m->release();
    }

    // A library may end the process itself (Xlib when the display goes away): the terminal
    // is given back on that way out too.
    static void give_back_at_exit() {
        if (exiting_host == nullptr) return;
        exiting_host->console_.restore_terminal();
        for (const auto& m : exiting_host->monitors_) m->release_at_exit();
    }
    static inline host_machine* exiting_host = nullptr;

    // The picture to every monitor, or on a mode change to those that show mode changes.
    // It is decoded only when a monitor takes it. A monitor that fails ends the program
    // with its message.
    void present(bool before_wait) {
        std::optional<picture> shown;
        for (const auto& m : monitors_) {
            if (!before_wait && !m->shows_mode_changes()) continue;
            if (!shown) shown = card_ ? card_->shown() : picture{};
            if (const std::string error = m->present(*shown); !error.empty()) {
                last_words_ = "dvipeek: " + error + "\n";  // after the monitors give the screen back
                run_break();
            }
        }
    }

    void show_before_wait() { present(true); }

    // Which font, and how many so far: a first preview of a document can take seconds.
    // Not while the card shows graphics, which may be on this very terminal.
    void show_making(const tex_font& font) {
        ++fonts_made_;
        if (card_ && (card_->mode().mode_control & mode_graphics)) return;
        std::string name = font.name;
        if (name.size() > progress_name_bytes) name = name.substr(0, progress_name_bytes - 3) + "...";
        console_.show_progress("dvipeek: making font " + std::to_string(fonts_made_) +
                               " with the TeX installation: " + name + " at " + std::to_string(font.dpi) +
                               " dpi");
    }

    // Keys typed into a monitor's window go to take, in the order typed, until it keeps
    // one, which ends the wait. A window is a keyboard of its own, that outlasts the end
    // of standard input. With watch_document, a change of the watched document reloads.
    template <class key_taker>
    wait_hooks wait_hooks_for_monitors(key_taker take, bool watch_document) {
        wait_hooks hooks;
        const bool watching = watch_document && reload_;
        if (monitors_.empty() && !watching) return hooks;
        for (const auto& m : monitors_) hooks.take_turns = hooks.take_turns || m->has_input();
        hooks.outlast_input = hooks.take_turns;
        if (watching) {
            hooks.take_turns = true;
            hooks.wake_fd = reload_->document.wake_fd();
        }
        hooks.wake = [this, take, watching]() -> std::optional<std::uint16_t> {
            if (watching) reload_when_changed();
            for (const auto& m : monitors_) {
                m->refresh();
                if (!m->has_input()) continue;
                while (const auto key = m->poll_key()) {
                    if (const auto kept = take(*key)) return kept;
                }
            }
            return std::nullopt;
        };
        return hooks;
    }

    // A key typed into a window at the prompt, echoed on the text screen as DOS echoes
    // the line being typed; Enter ends the line, which goes nowhere else.
    std::optional<std::uint16_t> edit_line(std::uint16_t key) {
        if (key == key::enter) {
            if (card_) teletype_.write(*card_, "\n");
            return key;
        }
        if (!card_) return std::nullopt;
        if (key == key::backspace && typed_ > 0) {
            --typed_;
            teletype_.erase_back(*card_);
        } else if (key >= ' ' && key <= '~') {
            ++typed_;
            teletype_.write(*card_, std::string(1, static_cast<char>(key)));
        } else {
            return std::nullopt;
        }
        present(false);
        return std::nullopt;
    }

    // Ctrl-Z or SIGTSTP: the terminal given back as at the end, the process stopped;
    // once continued, the monitors show the card's picture again.
    void suspend() {
        for (const auto& m : monitors_) m->suspend();
        console_.stop_process();
        if (card_ && !replaying()) present(false);
    }

    [[noreturn]] void run_break() {
        breaking_ = true;  // the program ends, replaying or not
        console_.restore_terminal();
        if (break_handler_ != nullptr) break_handler_();
        end_program(failure_status);
    }

    bool replaying() const { return reload_ && reload_->input.replaying(); }

    // The document changed and was written to its end: the program ends as it is and runs
    // again from the start on the new copy, fed the person's input so far.
    void reload_when_changed() {
        if (!reload_->document.changed(realtime_now_ns())) return;
        reload_->on_previous_copy = false;
        reload_->not_reloaded.clear();
        run_again();
    }

    [[noreturn]] void run_again() {
        reload_->input.start();
        throw program_restart{};
    }

    // A replayed run ended before it stood where the person stood: the document has fewer
    // places than the keys went through, or does not preview at all. The next run stops
    // before the key that ended this one; or, when not even the first page came, the
    // previous copy is shown again where the person stood, its message told once.
    void run_again_after_end() {
        const std::string errors = reload_->input.held_errors();
        const auto messages = reload_->input.release_held();
        if (reload_->input.cut_short()) {
            write_released(messages);
            run_again();
        }
        if (!reload_->on_previous_copy) {
            // On the status line where one is shown, until the file changes again.
            if (status_line_) {
                reload_->not_reloaded = errors.empty() ? "not reloaded" : "not reloaded: " + errors;
            } else {
                write_released(messages);
            }
            reload_->document.take_back();
            reload_->on_previous_copy = true;
            run_again();
        }
        // Not even the copy that previewed before does so now (its fonts went, say): the
        // program ends as this run of it did.
        write_released(messages);
        reload_.reset();
    }

    void write_released(const std::vector<message>& messages) {
        for (const auto& m : messages) {
            if (m.channel == message_channel::err)
                console_.write_err(m.text);
            else if (!console_.write_out(m.text))
                run_break();
        }
    }

    std::unique_ptr<break_signals> breaks_;
    console console_;
    std::optional<hercules_card> card_;
    teletype teletype_;                         // the console's output on the card's text screen too
    int typed_ = 0;                             // characters of the prompt's line typed into a window
    std::vector<std::uint8_t> no_card_memory_;  // where the program writes with no card to see it
    card_mode shown_mode_;
    std::vector<std::unique_ptr<monitor>> monitors_;
    std::optional<tex_drive> tex_drive_;
    int fonts_made_ = 0;
    std::string last_words_;
    bool show_status_;
    bool status_line_;  // a monitor shows the status
    std::optional<view_hint> view_;
    break_handler_fn break_handler_ = nullptr;
    bool out_of_file_handles_ = false;
    std::optional<reload_parts> reload_;  // while DVIPEEK_WATCH is on
    bool breaking_ = false;
};

// A setting the machine cannot use, or a part it cannot have. The message may echo a
// setting's value, which may hold anything.
[[noreturn]] void refuse_to_start(const std::string& error) {
    std::fprintf(stderr, "dvipeek: %s\n", printable(error).c_str());
    std::exit(failure_status);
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
    monitor_choice choice =
        select_monitor(read.settings.monitor, {isatty(STDOUT_FILENO) == 1, process_environment});
    if (!choice.error.empty()) refuse_to_start(choice.error);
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
