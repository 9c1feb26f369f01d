// Writes the crafted seeds of the fuzz corpora: small DVI documents and PK fonts built
// with the test writers so that every command, header form, encoding and repeat count
// appears at least once, for the fuzzer to mutate from.
//
// usage: make_seeds <corpus directory>   (writes into its dvi/ and pk/)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/harness/dvi_input.h"
#include "support/dvi_writer.h"
#include "support/pk_writer.h"

using namespace test_support;

namespace {

namespace fs = std::filesystem;
using bytes_t = std::vector<std::uint8_t>;

const std::vector<std::string> letter_f = {"******", "*.....", "*****.", "*.....", "*.....", "*....."};
constexpr std::int32_t tfm_half = 524288;     // half the design size
constexpr std::int32_t pixel_across = 39469;  // DVI units of a pixel across, with TeX's units
constexpr std::int32_t pixel_down = 65782;    // and down

// Runs of a 4-wide glyph with repeat counts: a row repeated twice by 14 and a packed
// count, once by 15, and a long packed number for a run of many rows.
std::vector<int> repeated_runs(int dyn_f) {
    std::vector<int> n;
    const auto add = [&](int run) {
        const auto p = packed_nybbles(run, dyn_f);
        n.insert(n.end(), p.begin(), p.end());
    };
    add(2);  // black
    n.push_back(14);
    add(2);           // row 0 twice more
    add(2);           // white: row 0 ends
    add(4);           // black: row 3
    n.push_back(15);  // row 4 once more
    add(1);           // white
    add(2);           // black
    add(1 + 4 * 40);  // white to the end of row 4 and through 40 rows
    return n;
}

bytes_t crafted_font() {
    pk_writer pk;
    pk.pre(0, pk_ppp_240, pk_ppp_240, "crafted");
    pk.xxx(1, "special").xxx(4, "long special").yyy(7).no_op().u(1, 247);
    pk.packet(pk_form::short_form, glyph_char('A', letter_f, 14, 1, 5, tfm_half));
    pk.packet(pk_form::extended_short, glyph_char('B', letter_f, 7, -2, 0, tfm_half));
    pk.packet(pk_form::long_form, glyph_char('C', letter_f, 3, 0, -3, tfm_half));
    for (const int dyn_f : {0, 5, 13}) {
        pk_char c;
        c.cc = static_cast<std::uint32_t>('D' + dyn_f);
        c.dyn_f = dyn_f;
        c.turn_on = true;
        c.tfm = tfm_half;
        c.w = 4;
        c.h = 46;
        c.voff = 40;
        c.raster = nybble_raster(repeated_runs(dyn_f));
        pk.packet(c);
    }
    // A wide and tall glyph that reaches past every side of the screen.
    const std::vector<std::string> wide(100, std::string(300, '*'));
    pk.packet(pk_form::long_form, glyph_char('W', wide, 7, 200, 60, tfm_half * 2));
    pk.packet(glyph_char('E', {}, 14));  // empty: no raster at all
    return pk.post().bytes;
}

bytes_t resolutions_differ_font() {
    pk_writer pk;
    pk.pre(0, pk_ppp_240, pk_ppp_240 + 1);
    pk.packet(glyph_char('A', letter_f, 8));
    return pk.post().bytes;
}

dvi_font_def crafted(std::int32_t k) { return font10(k, "crafted"); }

// Two pages using every command family and every operand width.
bytes_t every_command_document() {
    dvi_writer w;
    w.pre().define(crafted(0)).define(crafted(300));
    w.bop(1).fnt_def(1, crafted(0)).fnt_num(0).down(pixel_down * 30);
    w.set_char('A').set(1, 'B').set(2, 'C').set(3, 'D').set(4, 'I');
    w.put(1, 'Q').put(2, 'W').put(3, 'E').put(4, 'A');
    w.push().move(dvi_op::right1, 1, -5).move(dvi_op::w1, 2, 40000).op(dvi_op::w0);
    w.move(dvi_op::x1, 3, -90000).op(dvi_op::x0).move(dvi_op::down1, 2, 30000);
    w.move(dvi_op::y1, 4, pixel_down * 4).op(dvi_op::y0).move(dvi_op::z1, 1, 100).op(dvi_op::z0);
    w.push().set_rule(pixel_down * 3, pixel_across * 50).put_rule(-5, 7).pop().pop();
    w.xxx(1, "color push").xxx(4, "a longer special").nop();
    w.fnt_def(4, crafted(300)).fnt(2, 300).set_char('W');
    w.down(pixel_down * 400).set_char('A').down(pixel_down * 300).set_char('B').eop();
    w.bop(-2)
        .fnt_def(2, crafted(0))
        .fnt(1, 0)
        .right(-pixel_across * 10)
        .set_char('C')
        .set_rule(pixel_down * 900, pixel_across * 2000)
        .eop();
    return w.post().bytes;
}

bytes_t page_with(std::int32_t count0, int pages) {
    dvi_writer w;
    w.pre(tex_num, tex_den, 2000).define(crafted(0));
    for (int p = 0; p < pages; ++p) w.bop(count0 + p).fnt_num(0).down(pixel_down * 20).set_char('A').eop();
    return w.post(99, 2000, 7).bytes;
}

// More fonts than the open-file table holds, used in turn on two pages, so that files are
// closed to make room and opened again; the names are served real fonts chosen by name.
bytes_t many_fonts_document() {
    dvi_writer w;
    w.pre();
    constexpr int font_count = 24;
    for (int k = 0; k < font_count; ++k) w.define(font10(k, "font" + std::to_string(k)));
    for (int page = 1; page <= 2; ++page) {
        w.bop(page).down(pixel_down * 40);
        // Skipped when the postamble defined the fonts; with -p the first page defines them.
        if (page == 1) {
            for (int k = 0; k < font_count; ++k) w.fnt_def(1, font10(k, "font" + std::to_string(k)));
        }
        for (int k = 0; k < font_count; ++k)
            w.fnt(1, static_cast<std::uint32_t>((k * 7 + page) % font_count)).set_char('a');
        w.eop();
    }
    return w.post().bytes;
}

// Nesting to the deepest level the postamble allows, and one level more on the next page.
bytes_t deep_nesting_document() {
    dvi_writer w;
    w.pre().define(crafted(0));
    w.bop(1).fnt_num(0);
    for (int i = 0; i < 99; ++i) w.push().right(pixel_across * 3).set_char('A');
    for (int i = 0; i < 99; ++i) w.pop();
    w.eop().bop(2);
    for (int i = 0; i < 101; ++i) w.push();
    w.eop();
    return w.post(99).bytes;
}

// Hostile fonts and documents: inputs whose cost once grew far beyond their size, and
// pointers that lead nowhere.

// A black run of 40,000 pixels and a repeat count of 39,999 rows: past 16 bits.
bytes_t long_runs_font() {
    pk_writer pk;
    pk.pre(0, pk_ppp_240, pk_ppp_240, "long runs");
    pk.packet(glyph_char('A', std::vector<std::string>(200, std::string(200, '*')), 8));
    pk_char column;
    column.cc = 'B';
    column.dyn_f = 8;
    column.turn_on = true;
    column.w = 1;
    column.h = 40000;
    std::vector<int> n = {14};
    const auto repeats = packed_nybbles(39999, 8);
    n.insert(n.end(), repeats.begin(), repeats.end());
    n.push_back(1);
    column.raster = nybble_raster(n);
    pk.packet(column);
    return pk.post().bytes;
}

// Many definitions of one font, each drawing: one directory and one decoding serve all.
bytes_t shared_font_document() {
    dvi_writer w;
    w.pre();
    constexpr int definitions = 40;
    for (int k = 0; k < definitions; ++k) w.define(crafted(k));
    w.bop(1).down(pixel_down * 40);
    for (int k = 0; k < definitions; ++k) w.fnt(1, static_cast<std::uint32_t>(k)).set_char('A').set_char('W');
    return w.eop().post().bytes;
}

// Two pages and a trailer of 10,000 bytes 223; the pointers can be damaged after.
dvi_writer two_pages(std::int32_t& second, std::int32_t& post) {
    dvi_writer w;
    w.pre();
    w.bop(1).set_rule(pixel_down * 3, pixel_across * 30).eop();
    second = static_cast<std::int32_t>(w.bytes.size());
    w.bop(2).set_rule(pixel_down * 3, pixel_across * 60).eop();
    post = static_cast<std::int32_t>(w.bytes.size());
    return w;
}

bytes_t with_pointer(bytes_t bytes, std::int32_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return bytes;
}

void write(const fs::path& path, const bytes_t& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir / "dvi");
    fs::create_directories(dir / "pk");
    const bytes_t font = crafted_font();
    write(dir / "pk/crafted", font);
    write(dir / "pk/resolutions-differ", resolutions_differ_font());

    using namespace fuzz::dvi_flag;
    const bytes_t doc = every_command_document();
    write(dir / "dvi/crafted-default", fuzz::dvi_input_bytes(carried_font, 0, font, doc));
    write(dir / "dvi/crafted-reverse", fuzz::dvi_input_bytes(carried_font | reverse, 0, font, doc));
    write(dir / "dvi/crafted-preamble",
          fuzz::dvi_input_bytes(carried_font | preamble | no_bell, 0, font, doc));
    write(dir / "dvi/crafted-preamble-reverse",
          fuzz::dvi_input_bytes(carried_font | preamble | reverse, 0, font, doc));
    write(dir / "dvi/crafted-unreduced",
          fuzz::dvi_input_bytes(carried_font | no_revamp | shift, 200, font, doc));
    write(dir / "dvi/crafted-page-list",
          fuzz::dvi_input_bytes(carried_font | page_list | threshold, 0xFE, font, doc));
    write(dir / "dvi/three-pages-magnified",
          fuzz::dvi_input_bytes(carried_font | page_list, 5, font, page_with(4, 3)));
    write(dir / "dvi/many-fonts", fuzz::dvi_input_bytes(0, 0, {}, many_fonts_document()));
    write(dir / "dvi/many-fonts-preamble", fuzz::dvi_input_bytes(preamble, 0, {}, many_fonts_document()));
    write(dir / "dvi/deep-nesting", fuzz::dvi_input_bytes(carried_font, 0, font, deep_nesting_document()));

    write(dir / "pk/long-runs", long_runs_font());
    write(dir / "dvi/shared-font-definitions",
          fuzz::dvi_input_bytes(carried_font, 0, font, shared_font_document()));
    std::int32_t second = 0, post = 0;
    const bytes_t pages = two_pages(second, post).post(10, 1000, 10000).bytes;
    write(dir / "dvi/long-trailer", fuzz::dvi_input_bytes(0, 0, {}, pages));
    const std::int32_t back_pointer = second + 41;  // after bop and the ten counts
    write(dir / "dvi/back-pointer-to-byte-0-reverse",
          fuzz::dvi_input_bytes(reverse, 0, {}, with_pointer(pages, back_pointer, 0)));
    write(dir / "dvi/back-pointer-into-a-page-reverse",
          fuzz::dvi_input_bytes(reverse, 0, {}, with_pointer(pages, back_pointer, second - 3)));
    write(dir / "dvi/last-page-pointer-to-postamble-reverse",
          fuzz::dvi_input_bytes(reverse, 0, {}, with_pointer(pages, post + 1, post)));
    return 0;
}
