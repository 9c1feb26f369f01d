#include "pk/glyph_raster.h"

#include <cstdint>
#include <cstring>

#include "common/program.h"
#include "common/settings.h"
#include "pk/revamp.h"
#include "platform/machine.h"

namespace {

// The PK standard's packed number whose first nybble i is 0: as many further nybbles as
// there were zero nybbles, taken as hexadecimal digits. A number past 32 bits is more
// than any glyph holds; its nybbles are read and its value held at the largest.
std::int32_t long_packed_number(pk_decoder& d) {
    int digits = 0;
    int j = 0;
    do {
        j = next_nybble(d);
        ++digits;
    } while (j == 0);
    std::int64_t value = j;
    for (; digits > 0; --digits) {
        const int nybble = next_nybble(d);
        if (value <= INT32_MAX) value = value * 16 + nybble;
    }
    value += -15 + (13 - d.dyn_f) * 16 + d.dyn_f;
    return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

[[noreturn]] void glyph_too_large(const char_entry& glyph, int code) {
    error_exit_with("PK file %s: char %d of %d by %d pixels is too large", active_pk_path().c_str(), code,
                    glyph.width, glyph.height);
}

}  // namespace

void raster_damaged(const pk_decoder& d, const char* what) {
    error_exit_with("PK file %s: raster of char %d %s", active_pk_path().c_str(), d.char_code, what);
}

std::int32_t packed_number(pk_decoder& d) {
    // A repeat count (nybble 14) is itself a packed number, which may begin with a repeat
    // count again. Each one waiting for its value is counted here instead of nesting
    // calls, so that a file full of 14s cannot exhaust the stack.
    int waiting_repeats = 0;
    for (;;) {
        const int i = next_nybble(d);
        std::int32_t value;
        if (i == 0) {
            value = long_packed_number(d);
        } else if (i <= d.dyn_f) {
            value = i;
        } else if (i < 14) {
            value = (i - d.dyn_f - 1) * 16 + next_nybble(d) + d.dyn_f + 1;
        } else if (i == 14) {
            ++waiting_repeats;
            continue;
        } else {
            d.repeat_count = 1;
            continue;
        }
        if (waiting_repeats == 0) return value;
        d.repeat_count = value;
        --waiting_repeats;
    }
}

void unpack_bitmap(pk_decoder& d, const char_entry& glyph, std::uint8_t* raster) {
    std::uint8_t* out = raster;
    unsigned input = 0;  // the bits read and not yet used are its low input_bits
    int input_bits = 0;
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < glyph.width; column += 8) {
            const int take = glyph.width - column < 8 ? glyph.width - column : 8;
            if (input_bits < take) {
                input = (input << 8) | static_cast<unsigned>(next_raster_byte(d));
                input_bits += 8;
            }
            input_bits -= take;
            const unsigned bits = (input >> input_bits) & bit_masks[take];
            *out++ = static_cast<std::uint8_t>(bits << (8 - take));
        }
    }
}

void unpack_runs(pk_decoder& d, const char_entry& glyph, std::uint8_t* raster) {
    d.pk_bits_left = 0;
    d.repeat_count = 0;
    const int width = glyph.width;
    const std::size_t row_bytes = bitmap_row_bytes(glyph.width);
    // Rows are built in place: `row` is the row being built, `out` its current byte.
    std::uint8_t* row = raster;
    std::uint8_t* out = row;
    bool black = glyph.turn_on != 0;
    int rows_left = glyph.height;
    int columns_left = width;
    int bits_left = 8;
    unsigned current = 0;
    while (rows_left > 0) {
        std::int32_t count = packed_number(d);
        while (count > 0) {
            if (count < bits_left && count < columns_left) {
                // The run ends inside the current byte and inside the row.
                if (black) current |= bit_masks[bits_left] - bit_masks[bits_left - count];
                columns_left -= count;
                bits_left -= count;
                count = 0;
            } else if (columns_left <= bits_left) {
                // The run reaches the end of the row, which ends in the current byte.
                if (black) current |= bit_masks[bits_left] - bit_masks[bits_left - columns_left];
                *out = static_cast<std::uint8_t>(current);
                if (d.repeat_count >= rows_left) raster_damaged(d, "runs past its glyph");
                const int copies = d.repeat_count + 1;
                for (int c = 1; c < copies; ++c) std::memcpy(row + c * row_bytes, row, row_bytes);
                row += copies * row_bytes;
                rows_left -= copies;
                d.repeat_count = 0;
                out = row;
                current = 0;
                bits_left = 8;
                count -= columns_left;
                columns_left = width;
                if (rows_left == 0 && count > 0) raster_damaged(d, "runs past its glyph");
            } else {
                // The run covers the rest of the current byte and the row goes on.
                if (black) current |= bit_masks[bits_left];
                *out++ = static_cast<std::uint8_t>(current);
                current = 0;
                count -= bits_left;
                columns_left -= bits_left;
                bits_left = 8;
            }
        }
        black = !black;
    }
}

const glyph_image* load_glyph(char_entry& glyph) {
    platform::break_point();  // a page may decode glyphs from many large fonts
    if (glyph.raster_ref == no_raster) return nullptr;
    open_pk_file();
    if (glyph.loaded) return &glyph.image;  // decoded through another definition of the same file
    platform::stream& s = *pk_files.pk_stream;
    s.seek_set(glyph.raster_ref);
    const auto code = static_cast<std::int16_t>(char_code(*fonts.cur_font, glyph));
    const std::size_t bytes = bitmap_bytes(glyph.width, glyph.height);
    if (bytes > max_glyph_bytes) glyph_too_large(glyph, code);
    std::uint8_t* bitmap = allocate_bitmap(bytes);
    if (bitmap == nullptr) error_exit_with("Unable to allocate memory for char\n");
    glyph.raster = bitmap;
    glyph.loaded = 1;
    pk_decoder d{s, glyph.dyn_f, code};
    // An empty glyph has no raster data to read.
    if (bytes > 0) {
        if (d.dyn_f == plain_bitmap_dyn_f) {
            unpack_bitmap(d, glyph, glyph.raster);
        } else {
            unpack_runs(d, glyph, glyph.raster);
        }
    }
    glyph.image = settings.revamp_on ? revamp(glyph, code)
                                     : glyph_image{glyph.width, glyph.height, glyph.x_offset, glyph.y_offset, glyph.raster};
    return &glyph.image;
}
