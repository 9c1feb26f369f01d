/*
 * Keeps the fonts and glyph storage in one shared state: records, glyph tables and bitmaps are
 * owned by its containers, while font_list, cur_font and the fonts' own links are plain pointers
 * into them. Definitions go to the head of the list, and selection walks it from there.
 */
#include "pk/font_table.h"

#include <functional>
#include <new>

#include "common/program.h"
#include "hercules/hercules.h"
#include "platform/machine.h"

fonts_state fonts;

namespace {

// The newest definition comes first, so it wins when a number is defined twice.
font_entry* find_font(std::int32_t k) {
    for (font_entry* f = fonts.font_list; f != nullptr; f = f->next) {
        if (f->k == k) return f;
    }
    return nullptr;
}

}  // namespace

bool font_defined(std::int32_t k) { return find_font(k) != nullptr; }

void select_font(std::int32_t k) {
    platform::break_point();  // a long font list makes every selection a long walk
    font_entry* const found = find_font(k);
    if (found == nullptr) error_exit_with("font %d undefined", k);
    fonts.cur_font = found;
}

font_entry& add_font_entry() {
    std::unique_ptr<font_entry> record(new (std::nothrow) font_entry{});
    if (!record) error_exit_with("can't malloc space for font_entry");
    font_entry& font = *record;
    // Only the owning pointer moves; the record stays where it is, so font remains valid here and
    // when the vector grows.
    fonts.records.push_back(std::move(record));
    font.next = fonts.font_list;
    fonts.font_list = &font;
    fonts.cur_font = &font;
    return font;
}

pk_glyphs* known_glyphs(const std::string& pk_path) {
    const auto found = fonts.glyphs_by_path.find(pk_path);
    return found == fonts.glyphs_by_path.end() ? nullptr : found->second.get();
}

// An existing table under this path would be replaced and freed, so known_glyphs must have found
// none.
pk_glyphs& add_glyphs(const std::string& pk_path) {
    std::unique_ptr<pk_glyphs> glyphs(new (std::nothrow) pk_glyphs{});
    if (!glyphs) error_exit_with("can't malloc space for font_entry");
    return *(fonts.glyphs_by_path[pk_path] = std::move(glyphs));
}

std::uint8_t* allocate_bitmap(std::size_t bytes) {
    // The extra bytes let herc_plot_block read eight bytes from the start of even a one-byte last
    // row.
    std::unique_ptr<std::uint8_t[]> bitmap(new (std::nothrow) std::uint8_t[bytes + plot_read_ahead]());
    if (!bitmap) return nullptr;
    fonts.bitmaps.push_back(std::move(bitmap));
    return fonts.bitmaps.back().get();
}

int char_code(const font_entry& font, const char_entry& glyph) {
    // The glyph may lie outside this array, where std::less still orders pointers and a plain <
    // need not.
    const std::less<const char_entry*> before;
    if (font.glyphs == nullptr) return -1;
    const char_entry* first = font.glyphs->chars.data();
    if (before(&glyph, first) || !before(&glyph, first + char_count)) return -1;
    return static_cast<int>(&glyph - first);
}
