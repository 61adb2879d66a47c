// 60 seconds of every SNDH fixture (../shared/fixtures/sndh/ and sndh-archive/), of the
// Paula music and of the intro's tune, through the player as a host takes them: the default
// track from its start, 4096 frames per call, at 44100 Hz, on one thread. The counter
// "x_realtime" is seconds of music per second of work on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_player.h"
#include "files/vexa_msg.h"
#include "tests/support/files.h"

using namespace vexa;

namespace {

constexpr uint32_t RATE = 44100;
constexpr int SECONDS = 60;

// Starts the disk's default track with no end of its own; false when it does not start.
bool start_default(plyr_t *p)
{
    // With a track playing, the call that applies the change returns before writing a frame;
    // without one, a count of 0 stops it there.
    uint32_t unused;
    if (plyr_play(p, p->disk->default_music + 1) < 0)
        return false;
    const int r = plyr_process(p, &unused, p->cur_music ? 1 : 0);
    if (r < 0 || !(r & PLYR_CHANGE))
        return false;
    p->track_passes = UINT32_MAX;
    return true;
}

void render_60s(benchmark::State &state, const std::vector<uint8_t> &disk)
{
    if (disk.empty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    bench_player_t bp(disk, RATE);
    if (!bp.p) {
        state.SkipWithError("the disk does not load");
        return;
    }
    std::vector<uint32_t> buf(4096);
    for (auto _ : state) {
        if (!start_default(bp.p)) {
            state.SkipWithError("the track does not start");
            return;
        }
        for (int done = 0; done < int(RATE) * SECONDS;) {
            const int n = std::min(int(buf.size()), int(RATE) * SECONDS - done);
            if (plyr_process(bp.p, buf.data(), n) < 0) {
                const char *why = VEXAerror_get();
                state.SkipWithError(why ? why : "playback failed");
                return;
            }
            done += n;
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(SECONDS) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_render_60s(benchmark::State &state, const std::string &fixture)
{
    VEXAset_alloc(support_alloc);
    VEXAset_free(support_free);
    render_60s(state, support_read_file(support_fixture(fixture)));
}

void BM_render_60s_paula(benchmark::State &state) { render_60s(state, bench_paula_disk()); }
BENCHMARK(BM_render_60s_paula)->Unit(benchmark::kMillisecond);

#ifdef TALVIK_INTRO_TUNE_FILE
void BM_render_60s_intro(benchmark::State &state) { render_60s(state, support_read_file(TALVIK_INTRO_TUNE_FILE)); }
BENCHMARK(BM_render_60s_intro)->Unit(benchmark::kMillisecond);
#endif

const char *const fixtures[] = {
    "sndh/Lap_27.sndh",
    "sndh/Bla.sndh",
    "sndh/Forever_Ardcore.sndh",
    "sndh-archive/505__DMA__Saboteaser.sndh",
    "sndh-archive/607__A_Plain_New_Day.sndh",
    "sndh-archive/607__Frost_Fright_and_Fairies.sndh",
    "sndh-archive/Aceman__DMA__Pumpkin_Hop.sndh",
    "sndh-archive/Axel_F_1.sndh",
    "sndh-archive/Digit_Tracker__Test2.sndh",
    "sndh-archive/Mad_Max__Demos__Best_In_Galaxy__Harvey_Smiths_Show_Jumping.sndh",
    "sndh-archive/Marcer__DMA__2149_Final.sndh",
    "sndh-archive/Music_Studio__Rest_Life.sndh",
    "sndh-archive/Quartet__Bangkok_Knights.sndh",
    "sndh-archive/Rei8bit__Cobalt_Motion.sndh",
    "sndh-archive/Tao__Body_Language_UCM_16.sndh",
    "sndh-archive/Tao__TSD_STe__Airwaves.sndh",
};

// One benchmark per fixture, named by its file without the folder and extension.
const bool registered = [] {
    for (const char *f : fixtures) {
        std::string name = f;
        name = name.substr(name.find('/') + 1);
        name = "BM_render_60s/" + name.substr(0, name.size() - 5);
        benchmark::RegisterBenchmark(name.c_str(), BM_render_60s, std::string(f))->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}   // namespace
