#include "platform/monitors/terminal/sixel.h"

#include <algorithm>
#include <vector>

#include "platform/monitors/terminal/box_scaler.h"
#include "platform/monitors/terminal/escape_sequences.h"

namespace platform {

namespace {

constexpr int band_height = 6;
constexpr char sixel_offset = '?';         // a sixel's six bits are added to '?'
constexpr unsigned full_band = 0x3F;
constexpr std::size_t shortest_repeat = 4;  // "!n" pays from four repeats on

// 1:1 pixel aspect, pixels not painted keep their colour; raster attributes follow.
constexpr std::string_view image_start = "\x1bP9;1q\"1;1;";
constexpr std::string_view palette = "#0;2;0;0;0#1;2;100;100;100";
constexpr std::string_view string_terminator = "\x1b\\";

void append_run(char sixel, std::size_t count, std::string& out) {
    if (count >= shortest_repeat) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(count, sixel);
    }
}

// One colour's sixels of a band, run-length coded, without the blank tail. False when the
// colour has nothing in this band.
bool append_colour(char colour, const std::vector<std::uint8_t>& sixels, std::string& out) {
    std::size_t end = sixels.size();
    while (end > 0 && sixels[end - 1] == 0) --end;
    if (end == 0) return false;
    out += '#';
    out += colour;
    for (std::size_t x = 0; x < end;) {
        std::size_t run = x + 1;
        while (run < end && sixels[run] == sixels[x]) ++run;
        append_run(static_cast<char>(sixel_offset + sixels[x]), run - x, out);
        x = run;
    }
    return true;
}

}  // namespace

void encode_sixel(const picture& shown, const frame_place& place, std::string& out) {
    const int width = place.width_pixels;
    const int bands = place.height_pixels / band_height;
    box_scaler scaled(shown, width, bands * band_height);
    append_cursor_move(place.row, place.column, out);
    out += image_start;
    out += std::to_string(width);
    out += ';';
    out += std::to_string(bands * band_height);
    out += palette;
    std::vector<std::uint8_t> lit(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> dark(lit.size());
    for (int band = 0; band < bands; ++band) {
        std::fill(lit.begin(), lit.end(), std::uint8_t{0});
        for (int bit = 0; bit < band_height; ++bit) {
            const std::uint8_t* pixels = scaled.row(band * band_height + bit);
            for (std::size_t x = 0; x < lit.size(); ++x)
                lit[x] = static_cast<std::uint8_t>(lit[x] | (pixels[x] << bit));
        }
        for (std::size_t x = 0; x < lit.size(); ++x) dark[x] = static_cast<std::uint8_t>(lit[x] ^ full_band);
        if (append_colour('1', lit, out)) out += '$';
        append_colour('0', dark, out);
        if (band + 1 < bands) out += '-';
    }
    out += string_terminator;
}

}  // namespace platform
