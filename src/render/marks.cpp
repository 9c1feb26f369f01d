#include "render/marks.h"

#include <algorithm>

#include "common/position.h"
#include "common/program.h"
#include "hercules/hercules.h"
#include "pk/font_table.h"
#include "pk/glyph_raster.h"
#include "pk/open_font_files.h"
#include "render/units.h"

namespace {

[[noreturn]] void char_not_found(std::int16_t code) {
    error_exit_with("Char %d not found in %s\n", code, shown_pk_path(*fonts.cur_font).c_str());
}

// Rule sizes in pixels, rounded up; held to 16 bits like every pixel dimension.
int rule_pixels(std::int32_t size, std::uint32_t per_pixel) {
    const std::uint64_t pixels =
        (std::uint64_t{static_cast<std::uint32_t>(size)} + per_pixel - 1) / per_pixel;
    return static_cast<int>(std::min<std::uint64_t>(pixels, INT16_MAX));
}

// The checks and the decoding of a character's first use, kept out of set_char's way.
[[gnu::noinline]] const glyph_image& first_use(std::int16_t code) {
    // Before the page selects a font there is no font to take the character from.
    if (fonts.cur_font == nullptr) error_exit_with("Char %d set before any font was selected", code);
    if (code < 0 || code >= char_count) char_not_found(code);
    font_entry& font = *fonts.cur_font;
    char_entry& entry = font.glyphs->chars[code];
    // Not drawn before by this definition (drawn_before said so): its first use still makes
    // the font's file active, even where another definition of the file decoded the glyph.
    const glyph_image* glyph = load_glyph(entry);
    if (glyph == nullptr) char_not_found(code);
    font.drawn[code] = glyph;
    font.advance[code] = tfm_width(font, entry);
    return *glyph;
}

}  // namespace

void set_char(std::int16_t code, bool advance) {
    const glyph_image* ready = drawn_before(fonts.cur_font, code);
    const glyph_image& glyph = ready != nullptr ? *ready : first_use(code);
    std::int32_t hh = pos.hh;
    draw_and_advance(glyph, fonts.cur_font->advance[code], pos.h, hh, pos.vv, pos.h_per_pixel, advance);
    pos.hh = static_cast<std::int16_t>(hh);
}

void draw_glyph_at(const glyph_image& glyph, int hh, int vv) {
    const int top = vv + rows_above_origin - glyph.y_offset - pos.view_top;
    const int left = hh - glyph.x_offset - pos.view_left;
    const auto bytes_per_row = static_cast<int>(bitmap_row_bytes(glyph.width));
    // Only the part on the screen is plotted, as herc_plot would drop the rest; so no
    // column can wrap round 16 bits onto the screen either.
    const int first_column = std::max(0, -left);
    const int last_column = std::min<int>(glyph.width, screen_width - left);
    const int first_row = std::max(0, -top);
    const int last_row = std::min<int>(glyph.height, screen_height - top);
    if (first_column >= last_column || first_row >= last_row) return;
    herc_plot_block(left + first_column, top + first_row, last_row - first_row,
                    glyph.bitmap + first_row * bytes_per_row, bytes_per_row, first_column,
                    last_column - first_column);
}

void set_rule(std::int32_t a, std::int32_t b, int advance) {
    if (a > 0 && b > 0) {
        const int width = rule_pixels(b, pos.h_per_pixel);
        const int height = rule_pixels(a, pos.v_per_pixel);
        fill_rect(pos.hh, pos.vv + rows_above_origin - height - pos.view_top, width, height);
    }
    if (advance == 1) char_advance(b);
}

void fill_rect(int x, int y, int width, int height) {
    // Only the part on the screen is lit: herc_plot would drop the rest anyway, and a
    // rule can be far larger than the screen.
    const int left = std::max(x - pos.view_left, 0);
    const int right = std::min(x - pos.view_left + width, screen_width);
    const int top = std::max(y, 0);
    const int bottom = std::min(y + height, screen_height);
    if (left < right && top < bottom) herc_fill_block(left, top, bottom - top, right - left);
}
