// The person's input to the program while its document is watched: the prompt's line and
// every key taken, so that a run on a new copy of the document can be given the same
// input, showing nothing, until it stands where the person stood; and the messages
// written, so that the runs again write none of them twice.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class message_channel { out, err };

struct message {
    message_channel channel;
    std::string text;
    auto operator<=>(const message&) const = default;
};

class input_replay {
public:
    // The live run's input, as it is taken.
    void took_line() { line_taken_ = true; }
    void took_key(std::uint16_t key) { keys_.push_back(key); }

    // A run from the start again, fed from the record.
    void start();
    bool replaying() const { return replaying_; }
    // While replaying: whether the prompt's line comes from the record.
    bool feed_line();
    // While replaying: the next key of the record; none once it is used up, which ends
    // the replay: the run goes on live.
    std::optional<std::uint16_t> feed_key();

    // Whether a message is written now: while live it is, and remembered; while replaying
    // it is held.
    bool pass(message_channel channel, std::string_view text);
    // The messages held, less the bells and those written before, each written once; the
    // hold is emptied.
    std::vector<message> release_held();
    // The standard-error messages held, on one line, written before or not; of an error
    // message only what follows the program's name.
    std::string held_errors() const;

    // The replayed run ended before it stood where the person stood. When it had taken
    // keys, the one it ended at and those after it are dropped, so that the next run stops
    // just before it, and this returns true; false when it ended before its first key,
    // so that no input leads anywhere in this copy of the document.
    bool cut_short();
    std::size_t keys_taken() const { return keys_.size(); }

private:
    bool line_taken_ = false;
    std::vector<std::uint16_t> keys_;
    bool replaying_ = false;
    bool line_fed_ = false;
    std::size_t keys_fed_ = 0;
    std::vector<message> held_;
    std::set<message> written_;
};

}  // namespace platform
