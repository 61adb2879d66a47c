// The cost of stems: 30 s of a YM-2149 + DMA sound tune (five voices heard) through the C
// interface, as a plain render and as the mix with every stem. The counter "x_realtime" is
// seconds of music per second of work on one core; the stems render should cost at most
// twice the plain one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "vexa/vexa.h"

namespace {

constexpr uint32_t RATE = 44100;
constexpr int64_t FRAMES = 30 * RATE;
constexpr int64_t BLOCK = 4096;

void render(benchmark::State &state, const char *name, bool stems)
{
    setenv("VEXA_HOME", "/tmp", 0);
    vexa_player *p = vexa_open_file(support_fixture(std::string("sndh-archive/") + name).c_str(), RATE);
    if (!p) {
        state.SkipWithError("fixture missing");
        return;
    }
    std::vector<int16_t> mix(2 * BLOCK);
    std::vector<std::vector<int16_t>> stem(VEXA_STEMS, std::vector<int16_t>(BLOCK));
    int16_t *to[VEXA_STEMS];
    for (int s = 0; s < VEXA_STEMS; ++s)
        to[s] = stem[size_t(s)].data();
    int64_t frames = 0;
    for (auto _ : state) {
        vexa_select_track(p, 1);
        for (int64_t done = 0; done < FRAMES;) {
            const int64_t n = stems ? vexa_render_stems(p, mix.data(), to, BLOCK) : vexa_render(p, mix.data(), BLOCK);
            if (n <= 0)
                break;
            done += n;
            frames += n;
        }
        benchmark::DoNotOptimize(mix.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / RATE, benchmark::Counter::kIsRate);
    vexa_close(p);
}

void BM_render_plain(benchmark::State &state, const char *name) { render(state, name, false); }
void BM_render_stems(benchmark::State &state, const char *name) { render(state, name, true); }

BENCHMARK_CAPTURE(BM_render_plain, Frost_Fright, "607__Frost_Fright_and_Fairies.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_render_stems, Frost_Fright, "607__Frost_Fright_and_Fairies.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_render_plain, Pumpkin_Hop, "Aceman__DMA__Pumpkin_Hop.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_render_stems, Pumpkin_Hop, "Aceman__DMA__Pumpkin_Hop.sndh")->Unit(benchmark::kMillisecond);

}   // namespace
