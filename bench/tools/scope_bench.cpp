// The oscilloscope's work per video frame, apart from the emulation (stems_bench.cpp) and the
// encoding (ffmpeg, measured as a whole process): drawing a 1280x720 frame of five voices
// with Cairo, and finding the five triggers. "fps" is frames per second on one core; a video
// renders faster than real time when the frame's whole work stays under 1/60 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "player/plyr_stems.h"
#include "tools/vexa/scope_draw.h"
#include "tools/vexa/scope_trigger.h"

namespace {

constexpr int RATE = 44100, FPS = 60, LEN = 1323, SEARCH = LEN / 2;
constexpr uint32_t FIVE = 0x1F;   // YM-2149 A, B, C and the DMA sound's two sides

// Square waves and a noisy wave, a few seconds of each.
std::vector<std::vector<int16_t>> voices()
{
    std::vector<std::vector<int16_t>> v(PLYR_STEMS, std::vector<int16_t>(size_t(RATE) * 4));
    uint32_t noise = 1;
    for (size_t i = 0; i < v[0].size(); ++i) {
        v[0][i] = int16_t((i / 100) % 2 ? 9000 : -9000);
        v[1][i] = int16_t((i / 37) % 2 ? 6000 : -6000);
        v[2][i] = int16_t(8000 * std::sin(double(i) * 0.05));
        noise = noise * 1103515245u + 12345u;
        v[3][i] = int16_t(int(noise >> 16 & 0x3FFF) - 8192 + int(6000 * std::sin(double(i) * 0.01)));
        v[4][i] = v[3][i];
    }
    return v;
}

void BM_scope_draw(benchmark::State &state)
{
    scope_picture_t pic;
    pic.title = "A title of some length";
    pic.composer = "A composer";
    pic.length_s = 180;
    const int peak[PLYR_STEMS] = {9000, 6000, 8000, 14000, 14000, 0, 0, 0, 0};
    if (!scope_picture_open(pic, 1280, 720, FIVE, peak)) {
        state.SkipWithError("cairo");
        return;
    }
    const auto v = voices();
    std::vector<const int16_t *> traces(pic.panels.size());
    int64_t f = 0;
    for (auto _ : state) {
        const size_t at = size_t(f++ % 120) * RATE / FPS;
        for (size_t i = 0; i < traces.size(); ++i)
            traces[i] = v[size_t(pic.panels[i].stem)].data() + at;
        scope_picture_draw(pic, traces.data(), LEN, double(f) / FPS);
        benchmark::DoNotOptimize(scope_picture_pixels(pic)[0]);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    scope_picture_close(pic);
}

void BM_scope_triggers(benchmark::State &state)
{
    const auto v = voices();
    std::vector<scope_trigger_t> t(5);
    int64_t f = 0;
    for (auto _ : state) {
        const int64_t c = LEN + (f++ % 120) * RATE / FPS;
        for (int k = 0; k < 5; ++k)
            benchmark::DoNotOptimize(scope_trigger_find(t[size_t(k)], v[size_t(k)].data(), c, LEN, SEARCH));
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_scope_draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scope_triggers)->Unit(benchmark::kMicrosecond);

}   // namespace
