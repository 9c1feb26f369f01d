/*
 * Writes a picture as kitty graphics escapes onto the end of the caller's string. The picture
 * becomes a PNG, then base64 text, which is cut into chunks with one escape around each. Removal
 * and transmission name the same image id, so each frame takes the place of the one before.
 */
#include "platform/monitors/terminal/kitty.h"

#include <algorithm>

#include "platform/monitors/png_encode.h"
#include "platform/monitors/terminal/escape_sequences.h"

namespace platform {

namespace {

// A multiple of four, so no chunk but the last can end inside a base64 group.
constexpr std::size_t chunk_size = 4096;  // the protocol's largest payload per escape
constexpr std::string_view command_start = "\x1b_G";
constexpr std::string_view command_end = "\x1b\\";

}  // namespace

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Four characters for every three bytes begun: 4 bytes take 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Missing bytes count as zero bits. The single byte 0x4D gives digits 19 and 16, then two
        // pads: "TQ==".
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16 |
                                    (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
        text += digits[group >> 18];
        text += digits[(group >> 12) & 63];
        text += left > 1 ? digits[(group >> 6) & 63] : '=';
        text += left > 2 ? digits[group & 63] : '=';
    }
    return text;
}

void append_kitty_removal(std::string& out) {
    out += command_start;
    out += "a=d,d=I,i=" + std::to_string(kitty_image_id) + ",q=2";
    out += command_end;
}

void encode_kitty(const picture& shown, const frame_place& place, std::string& out) {
    const std::string payload = base64(encode_png(shown));
    // Must precede the transmission, because the id is the same and a later removal would delete
    // the new frame.
    append_kitty_removal(out);
    append_cursor_move(place.row, place.column, out);
    for (std::size_t at = 0; at < payload.size(); at += chunk_size) {
        // 5000 characters go as 4096 with m=1 and 904 with m=0; exactly 4096 go as one chunk
        // marked last.
        const bool last = at + chunk_size >= payload.size();
        out += command_start;
        if (at == 0) {
            // Transmit and show, PNG, over columns x rows cells, cursor left in place, quiet.
            out += "a=T,f=100,i=" + std::to_string(kitty_image_id) + ",c=" + std::to_string(place.columns) +
                   ",r=" + std::to_string(place.rows) + ",C=1,q=2,";
        }
        out += last ? "m=0;" : "m=1;";
        out.append(payload, at, std::min(chunk_size, payload.size() - at));
        out += command_end;
    }
}

}  // namespace platform
