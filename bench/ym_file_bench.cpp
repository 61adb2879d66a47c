// YM files: a whole minute rendered through the player as a host takes it (the YM replay on
// the timed 68000, its effects on the MFP's timers, the YM-2149 mixed to stereo), and a file
// loaded (LHA unpacked, frames decoded). "x_realtime" is seconds of music per second of work
// on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_player.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include "player/plyr.h"
#include "player/plyr_song.h"
#include "tests/support/files.h"

namespace {

constexpr uint32_t RATE = 44100;
constexpr uint32_t SECONDS = 60;

std::vector<uint8_t> fixture(const char *name) { return support_read_file(support_fixture(std::string("ym/") + name)); }

void BM_ym_file_render(benchmark::State &state, const char *name)
{
    const std::vector<uint8_t> file = fixture(name);
    if (file.empty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    bench_player_t player(file, RATE);
    plyr_t *p = player.p;
    if (!p) {
        state.SkipWithError("the file does not load");
        return;
    }
    std::vector<uint32_t> out(4096);
    int64_t frames = 0;
    for (auto _ : state) {
        plyr_play(p, 1);
        plyr_process(p, out.data(), 0);   // the track starts: its init runs
        plyr_track_length(p, UINT32_MAX);
        for (uint32_t done = 0; done < SECONDS * RATE; done += uint32_t(out.size()))
            plyr_process(p, out.data(), int(out.size()));
        frames += SECONDS * RATE;
        benchmark::DoNotOptimize(out[0]);
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / RATE, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_ym_file_render, plain_Vixen, "ym5-Vixen_2.ym")->Unit(benchmark::kMillisecond);
// The fastest noise and a fast envelope most of the time: the chip's own worst case.
BENCHMARK_CAPTURE(BM_ym_file_render, plain_Decade_Reset, "ym3-Decade_Reset.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ym_file_render, sid_Androids, "ym6-sid-Androids.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ym_file_render, drums_Turrican_2, "ym6-drum8-Turrican_2_W3_2.ym")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ym_file_render, sinus_Jeugame, "ym6-sinus-Jeugame.ym")->Unit(benchmark::kMillisecond);

void BM_ym_file_load(benchmark::State &state, const char *name)
{
    const std::vector<uint8_t> file = fixture(name);
    if (file.empty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    VEXAset_alloc(support_alloc);
    VEXAset_free(support_free);
    for (auto _ : state) {
        disk_t *d = VEXAfile_load_memory(file.data(), int32_t(file.size()));
        if (!d) {
            state.SkipWithError("the file does not load");
            return;
        }
        benchmark::DoNotOptimize(d->musics[0].data[0]);
        VEXAfree(d);
    }
}

// The longest fixture (9,284 frames) and one with 8-bit drums to reduce.
BENCHMARK_CAPTURE(BM_ym_file_load, Butcher_Hill, "no-end-Butcher_Hill_3.ym")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ym_file_load, drums_Turrican_2, "ym6-drum8-Turrican_2_W3_2.ym")->Unit(benchmark::kMicrosecond);

}   // namespace
