// The monitors' work for one frame: the card's picture of a dense band decoded from
// display memory, then encoded as braille, Sixel, kitty, PNG and PBM, into memory as each
// monitor does before it writes.
#include <benchmark/benchmark.h>

#include <string>

#include "dvi/page_loop.h"
#include "platform/card/picture.h"
#include "platform/keys.h"
#include "platform/monitors/png_encode.h"
#include "platform/monitors/snapshot_encode.h"
#include "platform/monitors/terminal/braille.h"
#include "platform/monitors/terminal/frame_fit.h"
#include "platform/monitors/terminal/kitty.h"
#include "platform/monitors/terminal/octant.h"
#include "platform/monitors/terminal/sixel.h"
#include "support/bench_machine.h"

namespace {

// The card as it stands while the middle band of page 100 is shown.
struct shown_band {
    platform::hercules_card card;
    platform::picture picture;
};

// The preview is run once, on the first call, and the result stays in a function-local static.
// Each benchmark calls this before its timed loop, so the start-up and page interpretation never
// enter a measurement.
const shown_band& dense_band() {
    static const shown_band band = [] {
        shown_band b;
        int waits = 0;
        bench::bench_machine m([&]() -> std::uint16_t {
            // The first wait comes with the top band on the screen, and Space moves on to the
            // middle one. The second wait finds that band shown, so the card is taken there, and q
            // ends the preview.
            if (++waits == 1) return platform::key::space;
            // A copy, because m is gone when the initializing lambda returns, while decode_picture
            // needs the card for as long as the benchmarks run.
            b.card = m.card;
            return platform::key::q;
        });
        scripted::run_previewer(m, {"-b", "-x", "100", bench::document("dense")});
        b.picture = b.card.shown();
        return b;
    }();
    return band;
}

// Terminal windows: 80x24 cells of 10x20 pixels, a full-screen one of 240x67 cells of 8x16
// pixels, and 200x60 cells of 10x20 pixels.
const platform::terminal_size windows[] = {{80, 24, 800, 480}, {240, 67, 1920, 1072}, {200, 60, 2000, 1200}};

// The benchmark argument is an index into windows, with no range check: Arg(1) is the 240x67
// window, and an argument above 2 would read past the array.
const platform::terminal_size& window_of(const benchmark::State& state) {
    return windows[static_cast<std::size_t>(state.range(0))];
}

// Called after the timed loop, so that a run that left no picture is reported as an error and not
// as a very fast encoder.
void check_picture(benchmark::State& state, const platform::picture& p) {
    if (p.width == 0) state.SkipWithError("the card showed no picture");
}

void decode_picture(benchmark::State& state) {
    const shown_band& band = dense_band();
    for (auto _ : state) benchmark::DoNotOptimize(band.card.shown());
    check_picture(state, band.picture);
}
BENCHMARK(decode_picture)->Unit(benchmark::kMicrosecond);

// The encoder is a template argument and the fit an ordinary one. The place is worked out once
// before the loop, so only the encoding is timed.
template <void (*encode)(const platform::picture&, const platform::frame_place&, std::string&)>
void terminal_frame(benchmark::State& state, platform::frame_place (*fit)(const platform::terminal_size&)) {
    const platform::picture& p = dense_band().picture;
    const platform::frame_place place = fit(window_of(state));
    std::string out;
    for (auto _ : state) {
        // Clearing keeps the string's capacity in practice, so passes after the first write into
        // memory already allocated.
        out.clear();
        encode(p, place, out);
        benchmark::DoNotOptimize(out.data());
    }
    check_picture(state, p);
    state.counters["bytes"] = static_cast<double>(out.size());
    state.counters["columns"] = place.columns;
    state.counters["rows"] = place.rows;
}

// Kept outside the timed loops and shared by both dot encoders. The two wrappers below bind it,
// because terminal_frame takes only encoders with three parameters.
platform::dot_grid bench_dots;
void braille_with_kept_dots(const platform::picture& p, const platform::frame_place& place,
                            std::string& out) {
    platform::encode_braille(p, place, bench_dots, out);
}
void octant_with_kept_dots(const platform::picture& p, const platform::frame_place& place, std::string& out) {
    platform::encode_octant(p, place, bench_dots, out);
}
void braille_frame(benchmark::State& state) {
    terminal_frame<braille_with_kept_dots>(state, platform::fit_dot_cells);
}
void octant_frame(benchmark::State& state) {
    terminal_frame<octant_with_kept_dots>(state, platform::fit_dot_cells);
}
void sixel_frame(benchmark::State& state) {
    terminal_frame<platform::encode_sixel>(state, platform::fit_pixels);
}
void kitty_frame(benchmark::State& state) {
    terminal_frame<platform::encode_kitty>(state, platform::fit_cells);
}
BENCHMARK(braille_frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(octant_frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
// Sixel and kitty are timed for the first two windows only; the 200x60 one is left to braille and
// octant.
BENCHMARK(sixel_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(kitty_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// These encoders return a new vector, so its allocation and release count in the time, unlike in
// terminal_frame. The size is copied out because the image dies with each pass.
template <std::vector<std::uint8_t> (*encode)(const platform::picture&)>
void image_file(benchmark::State& state) {
    const platform::picture& p = dense_band().picture;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto image = encode(p);
        bytes = image.size();
        benchmark::DoNotOptimize(image.data());
    }
    check_picture(state, p);
    state.counters["bytes"] = static_cast<double>(bytes);
}
void png_file(benchmark::State& state) { image_file<platform::encode_png>(state); }
void pbm(benchmark::State& state) { image_file<platform::encode_pbm>(state); }
BENCHMARK(png_file)->Unit(benchmark::kMicrosecond);
BENCHMARK(pbm)->Unit(benchmark::kMicrosecond);

}  // namespace
