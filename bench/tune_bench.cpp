// Whole SNDH tunes rendered the way the player renders them: the fixture is unpacked, its
// init routine run, then per pass KORVA_run_frame and the chips' mix into stereo frames, with
// the Shifter, YM-2149 and MFP attached (and the STE sound for STE tunes). The counter
// "x_realtime" is seconds of music per second of work on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "chips/mixer.h"
#include "cpu/machine.h"
#include "tests/support/tune.h"

using namespace vexa;

namespace {

constexpr uint32_t RATE = 44100;

// One whole render of the tune from its init; returns the frames made.
int64_t render(const support_tune_t &t, std::vector<uint8_t> &memory)
{
    support_tune_start(t, memory.data());
    const uint32_t cycles = support_pass_cycles(t.hz);
    int64_t frames = 0;
    for (uint32_t pass = 0; pass < t.passes; ++pass) {
        const int n = support_tune_pass(cycles);
        support_tune_stereo(t, n);
        frames += n;
    }
    benchmark::DoNotOptimize(mix_buffer_get()[0]);
    support_tune_stop();
    return frames;
}

void BM_tune_render(benchmark::State &state, const char *name)
{
    support_tune_t t;
    if (!support_tune_load(name, &t)) {
        state.SkipWithError("fixture missing");
        return;
    }
    support_chips_init(RATE);
    std::vector<uint8_t> memory(MEM68_SIZE + MEM68_GUARD);
    int64_t frames = 0;
    for (auto _ : state)
        frames += render(t, memory);
    // Seconds of music per second of work.
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / RATE, benchmark::Counter::kIsRate);
    state.counters["passes"] = double(t.passes);
}

BENCHMARK_CAPTURE(BM_tune_render, Lap_27, "Lap_27.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_tune_render, Bla, "Bla.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_tune_render, Forever_Ardcore, "Forever_Ardcore.sndh")->Unit(benchmark::kMillisecond);

}   // namespace
