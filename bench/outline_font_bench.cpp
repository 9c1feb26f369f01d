// An outline font rendered into a PK file in memory, as the TeX drive serves a Type 1
// font with no Metafont source: Latin Modern's ec-lmr10, all 256 characters, at the
// previewer's default resolution of 240 dpi. The installation's files are read each pass,
// as on every first use of the font.
#include <benchmark/benchmark.h>

#include "platform/files/outline_source.h"
#include "platform/files/tex_drive.h"

namespace {

void outline_font_at_240_dpi(benchmark::State& state) {
    platform::kpathsea_search search;
    platform::outline_fonts outlines(search);
    const auto line = outlines.line_for("ec-lmr10");
    if (!platform::renders_outline_fonts() || !line) {
        state.SkipWithError(
            "no FreeType in this build, or no Latin Modern (lmodern) in the TeX installation");
        return;
    }
    std::size_t glyphs = 0;
    for (auto _ : state) {
        const platform::outline_pk pk = outlines.render(*line, 240);
        benchmark::DoNotOptimize(pk.bytes.data());
        glyphs = pk.glyphs;
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(outline_font_at_240_dpi)->Unit(benchmark::kMillisecond);

}  // namespace
