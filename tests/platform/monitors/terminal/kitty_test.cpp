/*
 * Encodes pictures for the kitty protocol, parses the stream back and compares the pixels, so the
 * checks do not depend on the exact compressed bytes. A stream is split into commands, the chunks
 * of one transmission are joined, and the joined base64 is decoded to a PNG and then to grey
 * levels. Separate tests cover the order of commands within a frame and the base64 padding.
 */
#include "platform/monitors/terminal/kitty.h"

#include <gtest/gtest.h>

#include "platform/monitors/terminal/image_decoders.h"
#include "support/image_files.h"
#include "support/pictures.h"

using namespace test_support;

namespace {

using platform::picture;

// The picture the kitty commands carry, with the transmit-and-show command's keys.
struct kitty_frame {
    std::map<std::string, std::string> keys;
    grey_image image;
    std::size_t chunks = 0;
    // Measured in base64 characters as sent, before decoding.
    std::size_t largest_chunk = 0;
};

// Joins the payloads before decoding, since the PNG exists only as a whole. Keys come from the
// first chunk, which describes the image; later ones are read only for their m. Error is passed on
// to the base64 decoder and must be empty on entry.
kitty_frame decode_frame(const std::vector<kitty_command>& commands, std::string& error) {
    kitty_frame frame;
    std::string payload;
    for (const kitty_command& command : commands) {
        // Deletions carry no image data, and counting one as the first chunk would put its keys in
        // the frame.
        if (command.keys.count("a") && command.keys.at("a") == "d") continue;
        if (frame.chunks == 0) frame.keys = command.keys;
        ++frame.chunks;
        frame.largest_chunk = std::max(frame.largest_chunk, command.payload.size());
        payload += command.payload;
        const bool more = command.keys.count("m") && command.keys.at("m") == "1";
        if (!more) break;
    }
    frame.image = decode_png(decode_base64(payload, error));
    return frame;
}

void expect_same_pixels(const grey_image& image, const picture& source, const char* what) {
    ASSERT_EQ(image.error, "") << what;
    ASSERT_EQ(image.width, source.width) << what;
    ASSERT_EQ(image.height, source.height) << what;
    int wrong = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const int wanted = source.lit(x, y) ? 255 : 0;
            const int shown = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            // The count goes on after five reports, so a wholly wrong image gives a short log and
            // still the full total.
            if (shown != wanted && ++wrong <= 5)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << shown << ", wanted "
                              << wanted;
        }
    EXPECT_EQ(wrong, 0) << what;
}

TEST(Kitty, frame_carries_the_picture_over_the_placed_cells) {
    const struct {
        const char* what;
        picture source;
    } cases[] = {{"an F", screen_with_f()},
                 {"noise, in many chunks", screen_of_noise()},
                 {"a width that is no whole number of bytes",
                  picture_of({"#...#.#...#", "##.........", "#.........#"})}};
    for (const auto& c : cases) {
        std::string out;
        // The place is given as column, row, columns, rows, then width and height in pixels;
        // column 7 and row 3 differ so that swapping them would show.
        platform::encode_kitty(c.source, {7, 3, 64, 24, 640, 480}, out);
        const kitty_stream stream = parse_kitty(out);
        ASSERT_EQ(stream.error, "") << c.what;
        ASSERT_EQ(stream.cursor_moves.size(), 1u) << c.what;
        EXPECT_EQ(stream.cursor_moves[0].row, 3) << c.what;
        EXPECT_EQ(stream.cursor_moves[0].column, 7) << c.what;
        std::string error;
        kitty_frame frame = decode_frame(stream.commands, error);
        ASSERT_EQ(error, "") << c.what;
        // Indexing a missing key yields an empty string, so the comparison fails with its label
        // and nothing is thrown.
        EXPECT_EQ(frame.keys["a"], "T") << c.what;
        EXPECT_EQ(frame.keys["f"], "100") << c.what;
        EXPECT_EQ(frame.keys["c"], "64") << c.what;
        EXPECT_EQ(frame.keys["r"], "24") << c.what;
        EXPECT_EQ(frame.keys["C"], "1") << c.what << ": the cursor must stay, or the screen scrolls";
        EXPECT_LE(frame.largest_chunk, 4096u) << c.what;
        expect_same_pixels(frame.image, c.source, c.what);
    }
}

TEST(Kitty, noise_needs_several_chunks_and_each_frame_replaces_the_last) {
    std::string out;
    platform::encode_kitty(screen_of_noise(), {1, 1, 80, 24, 800, 480}, out);
    const kitty_stream stream = parse_kitty(out);
    ASSERT_EQ(stream.error, "");
    ASSERT_GT(stream.commands.size(), 3u);
    // The previous frame and its data go before the new one is placed.
    EXPECT_EQ(stream.commands[0].keys.at("a"), "d");
    EXPECT_EQ(stream.commands[0].keys.at("d"), "I");
    EXPECT_EQ(stream.commands[0].keys.at("i"), stream.commands[1].keys.at("i"));
    // Only the last chunk ends the transmission.
    for (std::size_t i = 1; i + 1 < stream.commands.size(); ++i)
        EXPECT_EQ(stream.commands[i].keys.at("m"), "1") << i;
    EXPECT_EQ(stream.commands.back().keys.at("m"), "0");
}

// The rows leave zero, one or two bytes in the last group. The last row takes four bytes, so a
// full group is followed by a padded one, and its first bytes need the digits '+' and '/'.
TEST(Kitty, base64_of_every_tail_length) {
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* text;
    } cases[] = {{{}, ""},
                 {{'M'}, "TQ=="},
                 {{'M', 'a'}, "TWE="},
                 {{'M', 'a', 'n'}, "TWFu"},
                 {{0xFB, 0xFF, 0x00, 0x01}, "+/8AAQ=="}};
    for (const auto& c : cases) EXPECT_EQ(platform::base64(c.bytes), c.text);
}

}  // namespace
