#include "platform/monitors/terminal/sixel.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/monitors/terminal/box_scaler.h"
#include "platform/monitors/terminal/escape_sequences.h"

namespace platform {

namespace {

constexpr int band_height = 6;
constexpr char sixel_offset = '?';  // a sixel's six bits are added to '?'
constexpr std::uint8_t full_band = 0x3F;
constexpr std::size_t shortest_repeat = 4;  // "!n" pays from four repeats on
constexpr std::size_t count_digits = 10;

// 1:1 pixel aspect, pixels not painted keep their colour; raster attributes follow.
constexpr std::string_view image_start = "\x1bP9;1q\"1;1;";
constexpr std::string_view palette = "#0;2;0;0;0#1;2;100;100;100";
constexpr std::string_view string_terminator = "\x1b\\";

char* put_run(char* at, char sixel, std::size_t count) {
    if (count >= shortest_repeat) {
        *at++ = '!';
        at = std::to_chars(at, at + count_digits, count).ptr;
        *at++ = sixel;
        return at;
    }
    return std::fill_n(at, count, sixel);
}

// A band as runs of equal sixels. The dark colour's sixels are the lit ones inverted, so
// both colours share the runs.
struct sixel_run {
    std::uint8_t sixels;
    std::size_t count;
};

void find_runs(const std::vector<std::uint8_t>& sixels, std::vector<sixel_run>& runs) {
    runs.clear();
    for (std::size_t x = 0; x < sixels.size();) {
        std::size_t end = x + 1;
        while (end < sixels.size() && sixels[end] == sixels[x]) ++end;
        runs.push_back({sixels[x], end - x});
        x = end;
    }
}

// One colour's sixels (the runs' bits flipped by `invert`), without the blank tail; nothing
// when the colour has nothing in this band.
char* put_colour(char* at, char colour, const std::vector<sixel_run>& runs, std::uint8_t invert,
                 char ending) {
    std::size_t end = runs.size();
    while (end > 0 && (runs[end - 1].sixels ^ invert) == 0) --end;
    if (end == 0) return at;
    *at++ = '#';
    *at++ = colour;
    for (std::size_t i = 0; i < end; ++i)
        at = put_run(at, static_cast<char>(sixel_offset + (runs[i].sixels ^ invert)), runs[i].count);
    if (ending != '\0') *at++ = ending;
    return at;
}

// Adds a row of 0/1 pixels as bit `bit` of each sixel, eight pixels at a time: a byte
// holds at most 0x3F, so shifting a whole word moves nothing into its neighbour.
void add_row(const std::uint8_t* pixels, int bit, std::vector<std::uint8_t>& sixels) {
    std::size_t x = 0;
    for (; x + sizeof(std::uint64_t) <= sixels.size(); x += sizeof(std::uint64_t)) {
        std::uint64_t row;
        std::uint64_t sum;
        std::memcpy(&row, pixels + x, sizeof row);
        std::memcpy(&sum, sixels.data() + x, sizeof sum);
        sum |= row << bit;
        std::memcpy(sixels.data() + x, &sum, sizeof sum);
    }
    for (; x < sixels.size(); ++x) sixels[x] = static_cast<std::uint8_t>(sixels[x] | (pixels[x] << bit));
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

    // Room for the worst band: every sixel written out, in both colours.
    const std::size_t band_room = 2 * (static_cast<std::size_t>(width) + 4);
    const std::size_t start = out.size();
    out.resize(start + band_room * static_cast<std::size_t>(bands) + string_terminator.size());
    char* at = out.data() + start;
    std::vector<std::uint8_t> lit(static_cast<std::size_t>(width));
    std::vector<sixel_run> runs;
    for (int band = 0; band < bands; ++band) {
        std::fill(lit.begin(), lit.end(), std::uint8_t{0});
        for (int bit = 0; bit < band_height; ++bit) add_row(scaled.row(band * band_height + bit), bit, lit);
        find_runs(lit, runs);
        at = put_colour(at, '1', runs, 0, '$');
        at = put_colour(at, '0', runs, full_band, '\0');
        if (band + 1 < bands) *at++ = '-';
    }
    at = std::copy(string_terminator.begin(), string_terminator.end(), at);
    out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace platform
