// The C interface's seek: a minute of music skipped (the passes run and mixed, the frames
// dropped) against a minute rendered to 16-bit frames, for the SNDH fixtures. The time per
// iteration is the cost of seeking one minute in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "vexa/vexa.h"

namespace {

constexpr uint64_t MINUTE_MS = 60000;
constexpr int64_t RATE = 44100;

// Opens the fixture with a private user folder (the library writes its configuration back).
vexa_player *open_fixture(benchmark::State &state, const char *name)
{
    static std::string home;
    if (home.empty()) {
        char tmpl[] = "/tmp/talvik_bench_XXXXXX";
        home = mkdtemp(tmpl) ? tmpl : "/tmp";
        setenv("VEXA_HOME", home.c_str(), 1);
    }
    vexa_player *p = vexa_open_file(support_fixture("sndh/" + std::string(name)).c_str(), RATE);
    if (!p)
        state.SkipWithError(vexa_last_error(nullptr));
    return p;
}

void BM_api_seek_minute(benchmark::State &state, const char *name)
{
    vexa_player *p = open_fixture(state, name);
    if (!p)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        vexa_select_track(p, 1);
        state.ResumeTiming();
        if (vexa_seek(p, MINUTE_MS) != 0)
            state.SkipWithError(vexa_last_error(p));
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(MINUTE_MS) / 1000, benchmark::Counter::kIsIterationInvariantRate);
    vexa_close(p);
}

void BM_api_render_minute(benchmark::State &state, const char *name)
{
    vexa_player *p = open_fixture(state, name);
    if (!p)
        return;
    std::vector<int16_t> block(2 * 4096);
    for (auto _ : state) {
        state.PauseTiming();
        vexa_select_track(p, 1);
        state.ResumeTiming();
        for (int64_t left = RATE * 60; left > 0;) {
            int64_t n = vexa_render(p, block.data(), left < 4096 ? left : 4096);
            if (n <= 0)
                break;
            left -= n;
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(MINUTE_MS) / 1000, benchmark::Counter::kIsIterationInvariantRate);
    vexa_close(p);
}

BENCHMARK_CAPTURE(BM_api_seek_minute, Lap_27, "Lap_27.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_api_seek_minute, Bla, "Bla.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_api_seek_minute, Forever_Ardcore, "Forever_Ardcore.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_api_render_minute, Lap_27, "Lap_27.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_api_render_minute, Bla, "Bla.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_api_render_minute, Forever_Ardcore, "Forever_Ardcore.sndh")->Unit(benchmark::kMillisecond);

}   // namespace
