/*
 * Draws a font's outline glyphs with FreeType and packs them into a PK file in memory. The face is
 * opened and scaled once; then each character the TFM metrics list is mapped to a glyph, loaded,
 * rendered to one bit a pixel, cut to its ink and appended as a packet. Sizes, widths and the
 * checksum come from the TFM metrics, the shapes alone from the outline. Without FreeType the same
 * two functions exist but only report that nothing can be rendered.
 */
#include "platform/files/outline_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/files/pk_encoder.h"

#ifdef DVIPEEK_HAVE_FREETYPE

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform {

namespace {

constexpr double points_per_inch = 72.27;  // TeX's points
constexpr double fixed_unit = 65536.0;     // FreeType's 16.16 numbers

// FreeType's library and one face read from memory, given back when they go.
class freetype_face {
public:
    // FreeType does not copy the file's bytes, so the vector must outlive this object. Only the
    // first error is kept: when the library does not start, no face is tried.
    explicit freetype_face(const std::vector<std::uint8_t>& file) {
        if ((error_ = FT_Init_FreeType(&library_)) != 0) return;
        error_ = FT_New_Memory_Face(library_, file.data(), static_cast<FT_Long>(file.size()), 0, &face_);
    }
    // The face goes first, since closing the library frees its faces as well and would leave face_
    // dangling.
    ~freetype_face() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }
    // A copy would release the same handles twice.
    freetype_face(const freetype_face&) = delete;
    freetype_face& operator=(const freetype_face&) = delete;

    FT_Face get() const { return face_; }
    FT_Error error() const { return error_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    FT_Error error_ = 0;
};

std::string freetype_error(FT_Error error) {
    // FreeType gives null here unless it was built with its error texts, so the number stands in.
    const char* text = FT_Error_String(error);
    return text != nullptr ? std::string(text) : "FreeType error " + std::to_string(error);
}

// Scaled so that the em is `pixels` wide, slanted and extended as the map line says:
// the size in 26.6 pixels, the rest of the exact size in the transformation.
FT_Error set_size(FT_Face face, double pixels, const outline_font& font) {
    // At least one unit of 1/64 pixel, so that the division below never meets zero.
    const long nominal = std::max(1L, std::lround(pixels * 64));
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.width = request.height = nominal;
    if (const FT_Error error = FT_Request_Size(face, &request); error != 0) return error;
    // What rounding took away: 33.2088 pixels are 2125.363 units, requested as 2125, and the rest
    // of about 1.00017 makes matrix.yy 65547 instead of 65536.
    const double rest = pixels * 64 / static_cast<double>(nominal);
    FT_Matrix matrix;
    matrix.xx = std::lround(font.extend * rest * fixed_unit);
    matrix.xy = std::lround(font.slant * rest * fixed_unit);
    matrix.yx = 0;
    matrix.yy = std::lround(rest * fixed_unit);
    // FreeType applies the matrix when a glyph is loaded, so this has to precede the first
    // FT_Load_Glyph.
    FT_Set_Transform(face, &matrix, nullptr);
    return 0;
}

// The outline's own encoding, where no encoding file names the glyphs: for Type 1 fonts
// the one in the font file.
void choose_own_encoding(FT_Face face) {
    // The first charmap the face has wins; when it has none of these, the one selected on opening
    // stays.
    for (const FT_Encoding e :
         {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD, FT_ENCODING_ADOBE_LATIN_1}) {
        if (FT_Select_Charmap(face, e) == 0) return;
    }
}

// Returns 0 for a glyph that is not there, as FreeType's own lookups do. With an encoding, code
// must be below 256, the size of its table.
FT_UInt glyph_index(FT_Face face, const outline_font& font, unsigned code) {
    if (!font.encoding) return FT_Get_Char_Index(face, code);
    const std::string& name = (*font.encoding)[code];
    if (name == ".notdef") return 0;
    return FT_Get_Name_Index(face, name.c_str());
}

// The name under which a glyph is reported missing; codes that share a glyph name in the encoding
// give the same text.
std::string glyph_named(const outline_font& font, unsigned code) {
    if (font.encoding) return (*font.encoding)[code];
    return "code " + std::to_string(code);
}

struct rendered_glyph {
    std::uint32_t w = 0, h = 0;
    std::int32_t hoff = 0, voff = 0;
    std::vector<std::uint8_t> rows;  // (w + 7) / 8 bytes a row
};

// A negative pitch stores the bottom row first.
bool pixel(const FT_Bitmap& bitmap, unsigned x, unsigned y) {
    const unsigned stored = bitmap.pitch < 0 ? bitmap.rows - 1 - y : y;
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(stored) * std::abs(bitmap.pitch);
    // The leftmost pixel is the highest bit: x = 10 is tested in byte 1 with the mask 0x20.
    return row[x / 8] & (0x80 >> (x % 8));
}

// The rendered bitmap cut to its black pixels, with the reference point (the outline's
// origin) counted from its top left pixel as PK files count it.
rendered_glyph cut_to_ink(const FT_GlyphSlot slot) {
    const FT_Bitmap& bitmap = slot->bitmap;
    // The bounds start inside out, so a bitmap without ink leaves left >= right. The right and
    // bottom bounds lie one past the last black pixel.
    unsigned left = bitmap.width, right = 0, top = bitmap.rows, bottom = 0;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            if (!pixel(bitmap, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    rendered_glyph glyph;
    if (left >= right) return glyph;  // no ink: a space
    glyph.w = right - left;
    glyph.h = bottom - top;
    // With bitmap_left 2 and the first ink in column 1, hoff is -3: the origin lies three pixels
    // left of the ink.
    glyph.hoff = -(slot->bitmap_left + static_cast<std::int32_t>(left));
    // bitmap_top counts rows up from the baseline to the upper edge, so the top row itself is one
    // less: bitmap_top 20 and top 0 give voff 19.
    glyph.voff = slot->bitmap_top - 1 - static_cast<std::int32_t>(top);
    const std::size_t row_bytes = (glyph.w + 7) / 8;
    glyph.rows.assign(row_bytes * glyph.h, 0);
    for (unsigned y = 0; y < glyph.h; ++y) {
        for (unsigned x = 0; x < glyph.w; ++x) {
            if (pixel(bitmap, left + x, top + y)) {
                glyph.rows[y * row_bytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return glyph;
}

void append_glyph(std::vector<std::uint8_t>& pk, unsigned code, const tfm_character& metrics,
                  double design_pixels, const rendered_glyph& glyph) {
    pk_format::packet_header header;
    header.cc = code;
    header.tfm = metrics.width;
    header.w = glyph.w;
    header.h = glyph.h;
    header.hoff = glyph.hoff;
    header.voff = glyph.voff;
    // The TFM width is a fraction of the design size: a width of one half at 33.2 design pixels
    // advances 16.6 pixels, whatever the width of the ink.
    const double escapement = metrics.width / fix_word_unit * design_pixels;
    // Provisional: smallest_form needs a filled header to choose by, and the escapement is then
    // worked out again for the form it chose.
    header.escapement = pk_format::escapement_for(escapement, pk_format::form::short_form);
    const std::vector<std::uint8_t> raster = pk_format::bitmap_raster(glyph.rows, glyph.w, glyph.h);
    const pk_format::form f = pk_format::smallest_form(header, raster.size());
    header.escapement = pk_format::escapement_for(escapement, f);
    pk_format::append_packet(pk, f, header, raster);
}

// The empty bytes tell the caller that there is no PK file, and the problem says why.
outline_pk failed(std::string problem) { return {{}, 0, {}, std::move(problem)}; }

}  // namespace

bool renders_outline_fonts() { return true; }

outline_pk render_outline_font(const outline_font& font, int dpi) {
    const freetype_face face(font.outline);
    if (face.error() != 0) {
        return failed("FreeType cannot read the outline " + font.outline_path + ": " +
                      freetype_error(face.error()));
    }
    // A design size of 10 points at 240 dpi is 10 * 240 / 72.27 = 33.21 pixels.
    const double design_pixels = font.metrics.design_size / fix_word_unit * dpi / points_per_inch;
    // Written as a negation so that a NaN is refused as well.
    if (!(design_pixels > 0)) return failed("the TFM file gives no design size");
    if (const FT_Error error = set_size(face.get(), design_pixels, font); error != 0) {
        return failed("FreeType cannot scale " + font.outline_path + ": " + freetype_error(error));
    }
    if (!font.encoding) choose_own_encoding(face.get());

    outline_pk made;
    pk_format::preamble preamble;
    preamble.comment = "dvipeek: FreeType";
    preamble.design_size = font.metrics.design_size;
    preamble.checksum = font.metrics.checksum;
    // Pixels per point in 16.16 form: 240 dpi gives 217637.
    preamble.hppp = preamble.vppp =
        static_cast<std::int32_t>(std::lround(dpi / points_per_inch * fixed_unit));
    pk_format::append_preamble(made.bytes, preamble);
    for (unsigned code = 0; code < font.metrics.characters.size(); ++code) {
        const tfm_character& metrics = font.metrics.characters[code];
        if (!metrics.exists) continue;
        const FT_UInt index = glyph_index(face.get(), font, code);
        // The order matters: index 0 would draw the outline's substitute glyph, and only a loaded
        // glyph can be rendered. A failure at any of the three steps lists the character as
        // missing and the font goes on without it.
        if (index == 0 || FT_Load_Glyph(face.get(), index, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO) != 0 ||
            FT_Render_Glyph(face.get()->glyph, FT_RENDER_MODE_MONO) != 0) {
            std::string name = glyph_named(font, code);
            if (std::find(made.missing.begin(), made.missing.end(), name) == made.missing.end())
                made.missing.push_back(std::move(name));
            continue;
        }
        // The face has a single glyph slot, which the next load overwrites, so the bitmap is
        // copied out and packed before the loop moves on.
        append_glyph(made.bytes, code, metrics, design_pixels, cut_to_ink(face.get()->glyph));
        ++made.glyphs;
    }
    // The postamble follows the last packet, and no_op bytes fill the file to a multiple of four:
    // 1001 bytes become 1004.
    made.bytes.push_back(pk_format::post);
    while (made.bytes.size() % 4 != 0) made.bytes.push_back(pk_format::no_op);
    return made;
}

}  // namespace platform

#else

namespace platform {

bool renders_outline_fonts() { return false; }

outline_pk render_outline_font(const outline_font&, int) {
    return {{}, 0, {}, "this dvipeek was built without FreeType"};
}

}  // namespace platform

#endif
