/*
 * Keeps a record of keys and plays it back to a later run, whose messages are held meanwhile. A
 * replay begins with start and ends when feed_key finds no key left or a quit key is typed. Only
 * after that does next_typed hand out keys and pass let messages through.
 */
#include "platform/host/input_replay.h"

#include "platform/keys.h"

namespace platform {

namespace {

bool is_bell(const message& m) { return m.channel == message_channel::out && m.text == "\a"; }

}  // namespace

void input_replay::took_key(std::uint16_t key) {
    // With five keys kept and three replayed, a new key drops the last two and becomes the fourth.
    keys_.resize(replayed_);
    keys_.push_back(key);
    replayed_ = keys_.size();
}

void input_replay::start() {
    replaying_ = true;
    line_fed_ = false;
    keys_fed_ = 0;
    held_.clear();
}

bool input_replay::feed_line() {
    if (!replaying_ || !line_taken_ || line_fed_) return false;
    line_fed_ = true;
    return true;
}

std::optional<std::uint16_t> input_replay::feed_key() {
    if (!replaying_) return std::nullopt;
    // The replay ends on the call after the last key, not with that key.
    if (keys_fed_ < replayed_) return keys_[keys_fed_++];
    replaying_ = false;
    return std::nullopt;
}

void input_replay::typed_meanwhile(std::uint16_t key) {
    if (!key::is_quit(key)) {
        typed_.push_back(key);
        return;
    }
    // Goes ahead of keys typed earlier, and the rest of the record is not fed.
    typed_.push_front(key);
    replaying_ = false;
}

std::optional<std::uint16_t> input_replay::next_typed() {
    if (replaying_ || typed_.empty()) return std::nullopt;
    const std::uint16_t key = typed_.front();
    typed_.pop_front();
    return key;
}

bool input_replay::pass(message_channel channel, std::string_view text) {
    message m{channel, std::string(text)};
    if (replaying_) {
        held_.push_back(std::move(m));
        return false;
    }
    written_.insert(std::move(m));
    return true;
}

std::vector<message> input_replay::release_held() {
    std::vector<message> fresh;
    for (auto& m : held_) {
        // The insert copies the message, so it can still be moved below; a repeat within the held
        // ones is dropped too.
        if (is_bell(m) || !written_.insert(m).second) continue;
        fresh.push_back(std::move(m));
    }
    held_.clear();
    return fresh;
}

std::string input_replay::held_errors() const {
    // The program's name (a whole path, as started) says nothing on a status line that a
    // narrow terminal cuts short: what is wrong comes after it.
    constexpr std::string_view error_mark = ": Err-- ";
    std::string line;
    for (const auto& m : held_) {
        if (m.channel != message_channel::err) continue;
        std::string_view text = m.text;
        if (const auto mark = text.find(error_mark); mark != std::string_view::npos)
            text.remove_prefix(mark + error_mark.size());
        for (const char c : text) {
            if (c == '\n') {
                if (!line.empty() && line.back() != ' ') line += ' ';
            } else {
                line += c;
            }
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

bool input_replay::cut_short() {
    if (keys_fed_ == 0) return false;
    // If the run ended after its fourth key, the next replays three. Each cut removes at least one
    // key, so repeated tries come to an end.
    replayed_ = keys_fed_ - 1;
    return true;
}

}  // namespace platform
