// The record of the person's input: fed again to a run from the start, cut short where a
// new document ends sooner, and the messages of the runs again written once.
#include "platform/host/input_replay.h"

#include <gtest/gtest.h>

namespace {

using platform::message;
using platform::message_channel;

// Key codes in the form the console gives them: Enter and space are characters in the low byte,
// the right arrow is a scan code in the high byte over a zero.
constexpr std::uint16_t enter = 13, space = 32, right = 0x4D00;

// The record of a person who answered the prompt and typed the keys.
platform::input_replay typed(const std::vector<std::uint16_t>& keys) {
    platform::input_replay replay;
    // The line is recorded before the keys, in the order a run asks for them.
    replay.took_line();
    for (const auto k : keys) replay.took_key(k);
    return replay;
}

TEST(InputReplay, FeedsTheLineAndTheKeysThenGoesLive) {
    auto replay = typed({enter, space, right});
    EXPECT_FALSE(replay.feed_line()) << "live: the line comes from the console";
    // Rewinds the record: the line and the keys are fed from the beginning again.
    replay.start();
    EXPECT_TRUE(replay.replaying());
    EXPECT_TRUE(replay.feed_line());
    EXPECT_FALSE(replay.feed_line()) << "one line";
    EXPECT_EQ(replay.feed_key(), enter);
    EXPECT_EQ(replay.feed_key(), space);
    EXPECT_EQ(replay.feed_key(), right);
    EXPECT_TRUE(replay.replaying()) << "until it asks for one more";
    // The request beyond the last key is what turns the replay live. Until then the run has not
    // caught up with the person.
    EXPECT_EQ(replay.feed_key(), std::nullopt);
    EXPECT_FALSE(replay.replaying());
    // A key taken live is added at the end of the record, so the next replay feeds four keys.
    replay.took_key(space);
    replay.start();
    EXPECT_TRUE(replay.feed_line());
    for (const auto k : {enter, space, right, space}) EXPECT_EQ(replay.feed_key(), k);
    EXPECT_EQ(replay.feed_key(), std::nullopt);
}

TEST(InputReplay, CutShortBeforeTheKeyThatEndedTheRun) {
    auto replay = typed({enter, enter, space, right});
    replay.start();
    replay.feed_line();
    replay.feed_key();
    replay.feed_key();  // the second Enter left the last page: the run ended
    // The last key fed is taken for the one that ended the run and is held back from the next
    // replay. Two were fed, so 2 - 1 = 1 is left.
    EXPECT_TRUE(replay.cut_short());
    EXPECT_EQ(replay.keys_replayed(), 1u);
    replay.start();
    EXPECT_TRUE(replay.feed_line());
    EXPECT_EQ(replay.feed_key(), enter);
    EXPECT_EQ(replay.feed_key(), std::nullopt) << "stops where the ending key was asked for";

    replay.start();
    replay.feed_line();  // ended before its first key: the document does not preview
    // With no key fed there is none to hold back, so nothing is cut and the earlier limit of 1
    // stands.
    EXPECT_FALSE(replay.cut_short());
    EXPECT_EQ(replay.keys_replayed(), 1u) << "the record kept for the copy before";
}

TEST(InputReplay, TheWholeRecordIsKeptForADocumentThatGrowsBack) {
    auto replay = typed({enter, enter, space, right});
    replay.start();
    replay.feed_line();
    replay.feed_key();
    replay.feed_key();  // one page left: the second Enter ended the run
    ASSERT_TRUE(replay.cut_short());
    // The cut only limits how far a replay goes. All four keys stay in the record, and
    // keys_replayed alone would be 1.
    EXPECT_EQ(replay.keys_kept(), 4u);
    replay.start();
    replay.feed_line();
    EXPECT_EQ(replay.feed_key(), enter);
    EXPECT_EQ(replay.feed_key(), std::nullopt) << "live where the short document ends";
    // The document grows back, no key typed meanwhile: every key again.
    replay.replay_all();
    // replay_all lifts the limit and start rewinds; the first does not begin a run by itself.
    replay.start();
    replay.feed_line();
    for (const auto k : {enter, enter, space, right}) EXPECT_EQ(replay.feed_key(), k);
    EXPECT_EQ(replay.feed_key(), std::nullopt);

    // A key typed where the short document ended goes on from there: the rest is dropped.
    replay.start();
    replay.feed_line();
    replay.feed_key();
    replay.feed_key();
    ASSERT_TRUE(replay.cut_short());
    replay.start();
    replay.feed_line();
    replay.feed_key();
    // The replay has to run out first, so that the key below is taken live at the place of the
    // cut.
    EXPECT_EQ(replay.feed_key(), std::nullopt);
    replay.took_key(space);
    // The one key before the cut and the new one make 2. The old second Enter, space and right are
    // gone, so even replay_all cannot bring them back.
    EXPECT_EQ(replay.keys_kept(), 2u);
    replay.replay_all();
    replay.start();
    replay.feed_line();
    for (const auto k : {enter, space}) EXPECT_EQ(replay.feed_key(), k);
    EXPECT_EQ(replay.feed_key(), std::nullopt);
}

TEST(InputReplay, KeysTypedDuringAReplayComeAfterItAndQuitAtOnce) {
    constexpr std::uint16_t up = 0x4800, quit = 'q';
    // Both cases of the letter quit, so the whole sequence runs once for each with a fresh record.
    for (const std::uint16_t q : {quit, std::uint16_t{'Q'}}) {
        auto replay = typed({enter, space, right});
        replay.start();
        replay.feed_line();
        EXPECT_EQ(replay.feed_key(), enter);
        // Held in a queue of their own, so that they cannot slip in between the recorded keys that
        // are still to be fed.
        replay.typed_meanwhile(up);
        replay.typed_meanwhile(space);
        EXPECT_EQ(replay.next_typed(), std::nullopt) << "not while the replay runs";
        EXPECT_EQ(replay.feed_key(), space);
        EXPECT_EQ(replay.feed_key(), right);
        EXPECT_EQ(replay.feed_key(), std::nullopt);
        EXPECT_EQ(replay.next_typed(), up) << "in the order typed";
        EXPECT_EQ(replay.next_typed(), space);
        EXPECT_EQ(replay.next_typed(), std::nullopt);

        replay.start();
        replay.feed_line();
        replay.feed_key();
        replay.typed_meanwhile(up);
        // One recorded key has been fed and two are left. Quitting does not wait for them, nor for
        // the arrow typed before it.
        replay.typed_meanwhile(q);
        EXPECT_FALSE(replay.replaying()) << "q ends the replay";
        EXPECT_EQ(replay.feed_key(), std::nullopt);
        EXPECT_EQ(replay.next_typed(), q) << "and comes first";
    }
}

TEST(InputReplay, MessagesOfTheRunsAgainWrittenOnceAndNoBell) {
    auto replay = typed({space});
    // While live, a message passes and is remembered, so that the runs again can recognize it.
    EXPECT_TRUE(replay.pass(message_channel::out, "\aHit <CR> to begin preview...\n"));
    EXPECT_TRUE(replay.pass(message_channel::out, "\a"));
    EXPECT_TRUE(replay.pass(message_channel::err, "Magnification of 1200 ignored.\n"));
    // Two runs, because a message first met in a replay must be released after the first and known
    // by the second.
    for (int run = 0; run < 2; ++run) {
        replay.start();
        EXPECT_FALSE(replay.pass(message_channel::out, "\aHit <CR> to begin preview...\n"));
        EXPECT_FALSE(replay.pass(message_channel::err, "Magnification of 1200 ignored.\n"));
        EXPECT_FALSE(replay.pass(message_channel::out, "\a"));
        // New, but the replay is still running, so it is held back and not written at once.
        EXPECT_FALSE(replay.pass(message_channel::err, "PK file x.pk could not be opened"));
        EXPECT_FALSE(replay.pass(message_channel::out, "\a"));
        // Hands over what was held, with its channel. The bells are neither passed nor held, so
        // the first run releases just the one new message.
        const auto released = replay.release_held();
        if (run == 0) {
            EXPECT_EQ(released,
                      (std::vector<message>{{message_channel::err, "PK file x.pk could not be opened"}}));
        } else {
            EXPECT_TRUE(released.empty()) << "written by the run before";
        }
    }
    replay.feed_line();
    replay.feed_key();
    // The record has one key, so this second request finds none and makes the replay live, after
    // which even a bell passes.
    replay.feed_key();
    EXPECT_TRUE(replay.pass(message_channel::out, "\a")) << "live again";
}

}  // namespace
