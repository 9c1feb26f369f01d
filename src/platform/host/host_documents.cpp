#include "platform/host/host_documents.h"

#include "platform/files/dos_names.h"
#include "platform/host/host_process.h"
#include "platform/host/reset_line.h"

namespace platform {

namespace {

// How often a replay looks for keys typed meanwhile, and how long it runs before the
// status line says so.
constexpr auto look_interval = std::chrono::milliseconds(10);
constexpr auto long_replay = std::chrono::seconds(1);

// Where the copies of the document go when its own directory takes none.
std::string scratch_directory() {
    const auto chosen = process_environment("TMPDIR");
    return chosen && !chosen->empty() && chosen->front() == '/' ? *chosen : "/tmp";
}

}  // namespace

host_documents::host_documents(bool watch, bool status_line) : status_line_(status_line) {
    if (watch) reload_.emplace(scratch_directory());
}

std::unique_ptr<stream> host_documents::open(const std::string& dos_name) {
    const auto path = host_path_for(dos_name, process_environment);
    return path ? reload_->document.open(*path) : nullptr;
}

bool host_documents::pass(message_channel channel, std::string_view text) {
    return !reload_ || reload_->input.pass(channel, text);
}

bool host_documents::feed_line() { return reload_ && reload_->input.feed_line(); }

void host_documents::took_line() {
    if (reload_) reload_->input.took_line();
}

std::optional<std::uint16_t> host_documents::feed_key() {
    return reload_ ? reload_->input.feed_key() : std::nullopt;
}

void host_documents::took_key(std::uint16_t key) {
    if (reload_) reload_->input.took_key(key);
}

std::vector<message> host_documents::release_held() {
    return reload_ ? reload_->input.release_held() : std::vector<message>{};
}

std::optional<std::string> host_documents::note() const {
    if (!reload_) return std::nullopt;
    return reload_->not_reloaded;
}

bool host_documents::time_to_look() {
    const auto now = std::chrono::steady_clock::now();
    if (reload_->input.keys_fed() > 1 && now - reload_->last_look < look_interval) return false;
    reload_->last_look = now;
    return true;
}

void host_documents::typed_meanwhile(std::uint16_t key) { reload_->input.typed_meanwhile(key); }

std::optional<std::uint16_t> host_documents::next_typed() {
    return reload_ ? reload_->input.next_typed() : std::nullopt;
}

std::optional<std::string> host_documents::replay_note() const {
    if (!replaying() || std::chrono::steady_clock::now() - reload_->replay_started < long_replay)
        return std::nullopt;
    return "reloading: " + std::to_string(reload_->input.keys_fed()) + " of " +
           std::to_string(reload_->input.keys_replayed()) + " keys";
}

int host_documents::wake_fd() const { return reload_ ? reload_->document.wake_fd() : -1; }

// The document changed and was written to its end: the program ends as it is and runs
// again from the start on the new copy, fed the person's input so far.
void host_documents::reload_when_changed() {
    if (!reload_ || !reload_->document.changed(realtime_now_ns())) return;
    reload_->on_previous_copy = false;
    reload_->not_reloaded.clear();
    reload_->input.replay_all();
    run_again();
}

void host_documents::run_again() {
    reload_->input.start();
    reload_->replay_started = std::chrono::steady_clock::now();
    pull_reset_line();
}

// The document has fewer places than the keys went through, or does not preview at all.
// The next run stops before the key that ended this one; or, when not even the first page
// came, the previous copy is shown again where the person stood, its message told once.
host_documents::end_or_run_again host_documents::replay_ended() {
    const std::string errors = reload_->input.held_errors();
    auto messages = reload_->input.release_held();
    if (reload_->input.cut_short()) return {std::move(messages), true};
    if (!reload_->on_previous_copy) {
        // On the status line where one is shown, until the file changes again.
        if (status_line_) {
            reload_->not_reloaded = errors.empty() ? "not reloaded" : "not reloaded: " + errors;
            messages.clear();
        }
        reload_->document.take_back();
        reload_->on_previous_copy = true;
        return {std::move(messages), true};
    }
    // Not even the copy that previewed before does so now (its fonts went, say): the
    // program ends as this run of it did.
    reload_.reset();
    return {std::move(messages), false};
}

}  // namespace platform
