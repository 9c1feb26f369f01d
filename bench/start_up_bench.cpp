// Start-up in postamble mode (the default) with a document that defines 48 fonts: options,
// the postamble, every font's PK file opened and its character directory read, the
// prompt, and the card switched to graphics.
#include <benchmark/benchmark.h>

#include <memory>

#include "support/bench_machine.h"

namespace {

void start_up_with_48_fonts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<bench::bench_machine>();
        state.ResumeTiming();
        if (!scripted::start_previewer(*m, {bench::document("manyfonts")})) {
            state.SkipWithError(("start-up failed: " + m->recording.err).c_str());
            break;
        }
        state.PauseTiming();
        m.reset();  // closing the files and freeing the fonts is not start-up
        state.ResumeTiming();
    }
}
BENCHMARK(start_up_with_48_fonts)->Unit(benchmark::kMillisecond);

}  // namespace
