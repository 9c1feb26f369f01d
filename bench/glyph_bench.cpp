// First use of glyphs: every glyph of the 48 real fonts of manyfonts.dvi decoded from its
// PK file and reduced to screen resolution, in either PK encoding; and decoded alone, to
// tell the two steps apart. Each pass starts from the entries as the character directory
// left them, so every decode is a first one.
#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "common/settings.h"
#include "pk/font_table.h"
#include "pk/glyph_raster.h"
#include "support/bench_machine.h"

namespace {

enum class encoding { runs, bitmap };

struct glyph_to_load {
    font_entry* font;
    char_entry* entry;
    char_entry as_read;  // the entry before its first use
};

std::vector<glyph_to_load> glyphs_in(encoding wanted) {
    std::vector<glyph_to_load> found;
    std::set<const pk_glyphs*> seen;  // definitions of one PK file share its glyphs
    for (font_entry* f = fonts.font_list; f != nullptr; f = f->next) {
        if (!seen.insert(f->glyphs).second) continue;
        for (auto& c : f->glyphs->chars) {
            if (c.raster_ref == no_raster) continue;
            const bool plain = c.dyn_f == plain_bitmap_dyn_f;
            if (plain == (wanted == encoding::bitmap)) found.push_back({f, &c, c});
        }
    }
    return found;
}

void first_use_of_glyphs(benchmark::State& state, encoding wanted, bool reduce) {
    bench::bench_machine m;
    if (!scripted::start_previewer(m, {bench::document("manyfonts")})) {
        state.SkipWithError(("start-up failed: " + m.recording.err).c_str());
        return;
    }
    // Not -s, which would ask for the fonts at screen resolution: the same fonts, unreduced.
    settings.revamp_on = reduce;
    std::vector<glyph_to_load> glyphs = glyphs_in(wanted);
    for (auto _ : state) {
        for (auto& g : glyphs) {
            *g.entry = g.as_read;
            fonts.cur_font = g.font;
            benchmark::DoNotOptimize(load_glyph(*g.entry));
        }
        state.PauseTiming();
        fonts.bitmaps.clear();  // the bitmaps of this pass, no longer referred to
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * glyphs.size()));
    state.counters["glyphs"] = static_cast<double>(glyphs.size());
}
BENCHMARK_CAPTURE(first_use_of_glyphs, runs_reduced, encoding::runs, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_use_of_glyphs, bitmap_reduced, encoding::bitmap, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_use_of_glyphs, runs_decoded_only, encoding::runs, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_use_of_glyphs, bitmap_decoded_only, encoding::bitmap, false)
    ->Unit(benchmark::kMillisecond);

}  // namespace
