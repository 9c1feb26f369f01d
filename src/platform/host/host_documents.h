// The host machine's documents: while it watches the DVI file (DVIPEEK_WATCH), the copy
// the program reads, the person's input to replay, and what became of the last change.
// A change runs the program again through the reset line, fed the input so far.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/document_watch.h"
#include "platform/host/input_replay.h"
#include "platform/stream.h"

namespace platform {

// What watching the document takes: the watch, the input to replay and what became of the
// last change. Outside the class, whose default member values clang lets a member's
// construction use only once the class is complete.
struct document_reload_parts {
    explicit document_reload_parts(std::string scratch_directory) : document(std::move(scratch_directory)) {}
    document_watch document;
    input_replay input;
    bool on_previous_copy = false;  // the new copy would not preview: the one before it runs
    std::string not_reloaded;       // and why, for the status line
    std::chrono::steady_clock::time_point replay_started, last_look;
};

class host_documents {
public:
    // status_line: whether a monitor shows the status, where "not reloaded" can be read.
    host_documents(bool watch, bool status_line);

    bool watching() const { return reload_.has_value(); }
    // A run again on a new copy, which shows nothing, not yet where the person stood.
    bool replaying() const { return reload_ && reload_->input.replaying(); }
    // The DVI file by its DOS name: its copy while watching; none when it cannot be read.
    std::unique_ptr<stream> open(const std::string& dos_name);

    // The console as the replay sees it. pass: whether a message is written now.
    bool pass(message_channel channel, std::string_view text);
    // Whether the prompt's line comes from the record.
    bool feed_line();
    void took_line();
    std::optional<std::uint16_t> feed_key();
    void took_key(std::uint16_t key);
    // The messages a replayed run held, which a live one writes now.
    std::vector<message> release_held();

    // While replaying: whether to look now for keys typed meanwhile (at the replay's first
    // key, then every 10 ms), and the keys found, held for the replay's end (q ends it).
    bool time_to_look();
    void typed_meanwhile(std::uint16_t key);
    // Once the replay is over: the keys typed meanwhile, one at a time.
    std::optional<std::uint16_t> next_typed();
    // For the status line, once a replay has run for more than a second: how far it is.
    std::optional<std::string> replay_note() const;

    // For the status line: why the picture is not the file's newest; none when not
    // watching.
    std::optional<std::string> note() const;
    // Readable when the document may have changed (-1: none).
    int wake_fd() const;
    // A document changed and written to its end pulls the reset line: the program runs
    // again from the start on the new copy.
    void reload_when_changed();

    // What a replayed run that ended through end_program before it stood where the person
    // stood leads to: the messages to write, and whether the program ends (watching no
    // more) or runs again, through run_again once they are written.
    struct end_or_run_again {
        std::vector<message> messages;
        bool run_again;
    };
    end_or_run_again replay_ended();
    [[noreturn]] void run_again();

private:
    std::optional<document_reload_parts> reload_;
    bool status_line_;
};

}  // namespace platform
