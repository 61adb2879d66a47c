// The player end to end: seconds of audio rendered per second of CPU for whole tunes (each
// SNDH fixture and a small Paula music), and the cost of plyr_process per frame when it is
// asked for one frame at a time, as the intro's audio refill does, against whole passes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_player.h"
#include "files/vexa_msg.h"
#include "tests/support/files.h"

using namespace vexa;

namespace {

constexpr uint32_t RATE = 44100;

std::vector<uint8_t> disk_of(const std::string &name)
{
    if (name == "paula")
        return bench_paula_disk();
    return support_read_file(support_fixture(std::string("sndh/") + name));
}

// Whole tune: from its start to the end of its length, 4096 frames per call. A call that
// runs past the end applies the stop at once and reports that instead of the end.
void BM_whole_tune(benchmark::State &state, const std::string &name)
{
    std::vector<uint8_t> disk = disk_of(name);
    bench_player_t bp(disk, RATE);
    if (!bp.p) {
        state.SkipWithError(("cannot load " + name).c_str());
        return;
    }
    std::vector<uint32_t> buf(4096);
    double frames = 0;
    for (auto _ : state) {
        plyr_play(bp.p, 1);
        int status;
        do {
            status = plyr_process(bp.p, buf.data(), int(buf.size()));
            frames += double(buf.size());
        } while (status >= 0 && !(status & (PLYR_END | PLYR_STOP)));   // one-track disks
        benchmark::DoNotOptimize(buf.data());
        if (status < 0) {
            const char *why = VEXAerror_get();
            state.SkipWithError(why ? why : "playback failed");
            return;
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(frames / RATE, benchmark::Counter::kIsRate);
    state.counters["tune_s"] = frames / RATE / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_whole_tune, Lap_27, std::string("Lap_27.sndh"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_whole_tune, Bla, std::string("Bla.sndh"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_whole_tune, Forever_Ardcore, std::string("Forever_Ardcore.sndh"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_whole_tune, Paula, std::string("paula"))->Unit(benchmark::kMillisecond);

// One second of the Paula music per iteration, asked for `count` frames at a time: count 1
// is the intro's refill; the difference to 883 (a whole pass) is the cost of the left-over
// path.
void BM_process_frames(benchmark::State &state)
{
    const int count = int(state.range(0));
    bench_player_t bp(bench_paula_disk(), RATE);
    if (!bp.p) {
        state.SkipWithError("cannot load the Paula music");
        return;
    }
    std::vector<uint32_t> buf(static_cast<size_t>(count));
    for (auto _ : state) {
        for (int done = 0; done < int(RATE); done += count) {
            int status = plyr_process(bp.p, buf.data(), count);
            if (status & PLYR_END)
                plyr_restart(bp.p);
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetItemsProcessed(state.iterations() * RATE);
}
BENCHMARK(BM_process_frames)->Arg(1)->Arg(883)->Unit(benchmark::kMicrosecond);

}   // namespace
