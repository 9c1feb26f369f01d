// The person's input to the program while its document is watched: the prompt's line and
// every key taken, so that a run on a new copy of the document can be given the same
// input, showing nothing, until it stands where the person stood (or as near as a shorter
// document lets it); the keys typed meanwhile; and the messages written, so that the runs
// again write none of them twice.
#pragma once

#include <cstdint>
#include <deque>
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
    // The live run's input, as it is taken. A key taken after a replay that stopped short
    // of the record (the document had fewer places) starts the record anew from there.
    void took_line() { line_taken_ = true; }
    void took_key(std::uint16_t key);

    // A run from the start again, fed from the record.
    void start();
    // The next replay goes through the whole record again: the document changed, and may
    // have room again for every key.
    void replay_all() { replayed_ = keys_.size(); }
    bool replaying() const { return replaying_; }
    // While replaying: whether the prompt's line comes from the record.
    bool feed_line();
    // While replaying: the next key of the record; none once the keys it replays are used
    // up, which ends the replay: the run goes on live.
    std::optional<std::uint16_t> feed_key();

    // A key typed while a replay runs, held for its end; q or Q, which end the program
    // wherever the view stands, end the replay and come first.
    void typed_meanwhile(std::uint16_t key);
    // Once the replay is over, the keys typed meanwhile, one at a time in their order.
    std::optional<std::uint16_t> next_typed();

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
    // keys, the next run replays those before the one it ended at, and this returns true;
    // the record is kept whole for a document that has room for it again. False when it
    // ended before its first key, so that no input leads anywhere in this copy of the
    // document.
    bool cut_short();
    // Keys the next replay feeds, of those kept.
    std::size_t keys_replayed() const { return replayed_; }
    std::size_t keys_kept() const { return keys_.size(); }
    // Keys fed by this replay so far.
    std::size_t keys_fed() const { return keys_fed_; }

private:
    bool line_taken_ = false;
    std::vector<std::uint16_t> keys_;
    std::size_t replayed_ = 0;
    bool replaying_ = false;
    bool line_fed_ = false;
    std::size_t keys_fed_ = 0;
    std::deque<std::uint16_t> typed_;
    std::vector<message> held_;
    std::set<message> written_;
};

}  // namespace platform
