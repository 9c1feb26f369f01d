// Bands of a dense page made by TeX: the page interpreted again from its bop and one band
// plotted pixel by pixel, as every key that redraws it does. The glyphs are decoded by
// the untimed first pass, so what is timed is interpretation, plotting and the clear.
#include <benchmark/benchmark.h>

#include "dvi/page_loop.h"
#include "platform/keys.h"
#include "support/bench_machine.h"

namespace {

constexpr const char* dense_page = "100";

// Left redraws the band just shown (unshifted); Space steps to the next band.
void band_of_dense_page(benchmark::State& state) {
    const auto band = static_cast<int>(state.range(0));
    int waits = 0;
    bench::bench_machine m([&]() -> std::uint16_t {
        ++waits;
        if (waits <= band) return platform::key::space;
        return state.KeepRunning() ? platform::key::left : platform::key::q;
    });
    const int status = scripted::run_previewer(m, {"-b", "-x", dense_page, bench::document("dense")});
    if (status != 1 || !m.recording.err.empty() || waits <= band) {
        state.SkipWithError(("the preview failed: " + m.recording.err).c_str());
    }
}
BENCHMARK(band_of_dense_page)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Every band of every page of the 320-page document, Space after Space, from start-up to
// the postamble: the headless pass without the process and its picture decoding.
void whole_dense_document(benchmark::State& state) {
    int bands = 0;
    for (auto _ : state) {
        bench::bench_machine m([&]() -> std::uint16_t {
            ++bands;
            return platform::key::space;
        });
        const int status = scripted::run_previewer(m, {"-b", bench::document("dense")});
        if (status != 1 || !m.recording.err.empty()) {
            state.SkipWithError(("the preview failed: " + m.recording.err).c_str());
        }
    }
    state.counters["bands"] = benchmark::Counter(bands, benchmark::Counter::kAvgIterations);
    state.counters["per_band"] =
        benchmark::Counter(bands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(whole_dense_document)->Unit(benchmark::kMillisecond);

// What a reload with DVIPEEK_WATCH=on replays when the person stands on the last page of
// the 320-page document: start-up, then Enter 319 times (arg 0) or Space 959 times (arg 1),
// up to the wait for the next key.
void replay_to_last_page(benchmark::State& state) {
    const bool by_space = state.range(0) == 1;
    const int keys = by_space ? 320 * 3 - 1 : 320 - 1;
    for (auto _ : state) {
        int given = 0;
        bench::bench_machine m([&]() -> std::uint16_t {
            if (given++ == keys) throw scripted::program_ended{0};  // where the person stood
            return by_space ? platform::key::space : platform::key::enter;
        });
        const int status = scripted::run_previewer(m, {"-b", bench::document("dense")});
        if (status != 0 || !m.recording.err.empty())
            state.SkipWithError(("the replay failed: " + m.recording.err).c_str());
    }
}
BENCHMARK(replay_to_last_page)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
