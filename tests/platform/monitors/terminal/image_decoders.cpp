/*
 * Turns the byte streams meant for a terminal back into pixels, commands and bytes that tests can
 * compare. The readers share one cursor, an index passed by reference that moves past whatever was
 * consumed. The Sixel path reads a cursor move, the device control header and then the body, which
 * a painter writes into the raster; the kitty path splits the stream into cursor moves and
 * commands and leaves payloads undecoded. Faults are reported as text in an error string, and what
 * was decoded before the fault stays in the result.
 */
#include "platform/monitors/terminal/image_decoders.h"

#include <cstdlib>

namespace test_support {

namespace {

// Reads decimal numbers separated by ';' starting at i; stops at the first other byte.
std::vector<int> read_numbers(const std::string& s, std::size_t& i) {
    // The result holds at least one number, because an empty field counts as 0: no digits at all
    // gives {0}, and "1;;3" gives {1, 0, 3}. Callers rely on this when they read element 0 without
    // a size check.
    std::vector<int> numbers;
    for (;;) {
        int value = 0;
        bool digits = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            value = value * 10 + (s[i++] - '0');
            digits = true;
        }
        numbers.push_back(digits ? value : 0);
        if (i < s.size() && s[i] == ';') {
            ++i;
            continue;
        }
        return numbers;
    }
}

// Works on a copy of the index and commits it only on success, so after a false return the caller
// can try another reading at the same place. "ESC[3;7H" gives row 3, column 7; a move with one
// number or three is refused.
bool read_cursor_move(const std::string& s, std::size_t& i, cursor_position& at) {
    if (s.compare(i, 2, "\x1b[") != 0) return false;
    std::size_t j = i + 2;
    const std::vector<int> numbers = read_numbers(s, j);
    if (j >= s.size() || s[j] != 'H' || numbers.size() != 2) return false;
    at = {numbers[0], numbers[1]};
    i = j + 1;
    return true;
}

struct sixel_painter {
    sixel_image& image;
    int x = 0;
    int band = 0;
    int colour = 0;

    void paint(char sixel, int count) {
        // The six low bits are a column of pixels, the lowest bit on top. 'E' is 69, less 63 for
        // '?' leaves 6, so bits 1 and 2 are lit; in band 2 those are rows 13 and 14.
        const int bits = sixel - '?';
        for (int n = 0; n < count; ++n, ++x) {
            for (int bit = 0; bit < 6; ++bit) {
                if (!((bits >> bit) & 1)) continue;
                const int y = band * 6 + bit;
                // Checked before the write because the index is computed from the declared size.
                // That size is 0 by 0 until raster attributes arrive, so a lit sixel before them
                // ends here too. Unlit bits skip the check, so a blank sixel may run past the
                // edge.
                if (x >= image.declared_width || y >= image.declared_height) {
                    image.error = "a sixel outside the declared raster";
                    return;
                }
                image.pixels[static_cast<std::size_t>(y * image.declared_width + x)] = colour;
                image.width = std::max(image.width, x + 1);
                image.height = std::max(image.height, y + 1);
            }
        }
    }
};

void decode_sixel_body(const std::string& s, std::size_t i, sixel_image& image) {
    sixel_painter painter{image};
    while (i < s.size() && image.error.empty()) {
        const char c = s[i];
        if (c == '\x1b') {
            // The terminator must be the very last two bytes; a lone escape or anything after the
            // terminator is an error.
            if (s.compare(i, 2, "\x1b\\") != 0 || i + 2 != s.size())
                image.error = "stray bytes after the image";
            return;
        }
        ++i;
        if (c == '"') {
            const std::vector<int> raster = read_numbers(s, i);
            if (raster.size() != 4) {
                image.error = "raster attributes without four numbers";
                return;
            }
            image.declared_width = raster[2];
            image.declared_height = raster[3];
            // Every pixel starts as -1, so a test can tell one never painted from one painted with
            // register 0.
            image.pixels.assign(static_cast<std::size_t>(raster[2] * raster[3]), -1);
        } else if (c == '#') {
            const std::vector<int> colour = read_numbers(s, i);
            // Five numbers with 2 in second place define a register in percent of red, green and
            // blue and also select it: "#1;2;100;0;50" stores 0xFF007F, since 50 * 255 / 100 is
            // 127. A single number only selects.
            if (colour.size() == 5 && colour[1] == 2) {
                auto level = [](int percent) { return static_cast<std::uint32_t>(percent * 255 / 100); };
                image.palette[colour[0]] = level(colour[2]) << 16 | level(colour[3]) << 8 | level(colour[4]);
            } else if (colour.size() != 1) {
                image.error = "a colour introducer of an unknown form";
            }
            painter.colour = colour[0];
        } else if (c == '!') {
            const std::vector<int> count = read_numbers(s, i);
            if (i >= s.size() || s[i] < '?' || s[i] > '~') {
                image.error = "a repeat without a sixel";
                return;
            }
            // Steps over the repeated sixel here, or the loop would paint it once more.
            painter.paint(s[i++], count[0]);
        } else if (c == '$') {
            // Goes back to the left edge within the same band, so a further colour can be painted
            // over the same six rows.
            painter.x = 0;
        } else if (c == '-') {
            painter.x = 0;
            ++painter.band;
        } else if (c >= '?' && c <= '~') {
            painter.paint(c, 1);
        } else {
            image.error = std::string("an unknown byte ") + std::to_string(static_cast<unsigned char>(c));
        }
    }
    // Reached when the input runs out or an error stopped the loop; an error already set is kept.
    if (image.error.empty()) image.error = "no string terminator";
}

}  // namespace

sixel_image decode_sixel(const std::string& s) {
    sixel_image image;
    std::size_t i = 0;
    if (!read_cursor_move(s, i, image.at)) {
        image.error = "no cursor move first";
        return image;
    }
    if (s.compare(i, 2, "\x1bP") != 0) {
        image.error = "no device control string";
        return image;
    }
    i += 2;
    // The parameters before the q are read only to step over them; their values are dropped.
    read_numbers(s, i);
    if (i >= s.size() || s[i] != 'q') {
        image.error = "no Sixel introducer";
        return image;
    }
    decode_sixel_body(s, i + 1, image);
    return image;
}

kitty_stream parse_kitty(const std::string& s) {
    kitty_stream result;
    std::size_t i = 0;
    while (i < s.size()) {
        cursor_position at;
        if (read_cursor_move(s, i, at)) {
            result.cursor_moves.push_back(at);
            continue;
        }
        if (s.compare(i, 3, "\x1b_G") != 0) {
            result.error = "unexpected bytes at " + std::to_string(i);
            return result;
        }
        // The search cannot match inside the three byte opening, so end is at least i + 3 and the
        // length taken below does not wrap.
        const std::size_t end = s.find("\x1b\\", i);
        if (end == std::string::npos) {
            result.error = "a command without its terminator";
            return result;
        }
        const std::string body = s.substr(i + 3, end - i - 3);
        const std::size_t semicolon = body.find(';');
        kitty_command command;
        const std::string control = body.substr(0, semicolon);
        if (semicolon != std::string::npos) command.payload = body.substr(semicolon + 1);
        for (std::size_t k = 0; k < control.size();) {
            std::size_t comma = control.find(',', k);
            // The last pair has no comma after it; taking the end of the text instead puts k past
            // the end and finishes the loop. "a=T,f=100" gives two keys, and a key given twice
            // keeps its later value.
            if (comma == std::string::npos) comma = control.size();
            const std::string pair = control.substr(k, comma - k);
            const std::size_t equals = pair.find('=');
            command.keys[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
            k = comma + 1;
        }
        result.commands.push_back(command);
        i = end + 2;
    }
    return result;
}

// Sets error only on failure, so the caller passes in an empty string; bytes decoded before the
// fault are still returned.
std::vector<std::uint8_t> decode_base64(const std::string& text, std::string& error) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    if (text.size() % 4 != 0) {
        error = "base64 of a length not a multiple of four";
        return bytes;
    }
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            std::size_t value = 0;
            // Padding counts only in the last two places of the last group. Elsewhere '=' is not
            // found among the digits and is an error, as is a digit after padding.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++padding;
            } else if (padding > 0 || (value = digits.find(c)) == std::string::npos) {
                error = "a byte that is not base64";
                return bytes;
            }
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        // Four digits make 24 bits, and each padding mark drops one byte from the end. "TWE=" has
        // the values 19, 22, 4 and 0, which give 0x4D, 0x61 and a third byte that is left out.
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
    }
    return bytes;
}

}  // namespace test_support
