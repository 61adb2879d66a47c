// The player end to end: seconds of audio rendered per second of CPU for whole tunes (each
// SNDH fixture and a small Paula music), and the cost of plyr_process per frame when it is
// asked for one frame at a time, as the intro's audio refill does, against whole passes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/vexa_msg.h"
#include "files/vexafile_write.h"
#include "m68k_blob.h"
#include "player/plyr.h"
#include "tests/support/files.h"

using namespace vexa;

M68K_BLOB(paula_replay);

namespace {

constexpr uint32_t RATE = 44100;

// A player in a folder of its own (no configuration of the user's is read or written)
// with one disk loaded; null when the disk does not load.
struct bench_player_t {
    std::filesystem::path folder;
    plyr_t *p = nullptr;

    explicit bench_player_t(const std::vector<uint8_t> &disk)
    {
        char tmpl[] = "/tmp/talvik_bench_XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        folder = tmpl;
        plyr_init_t init{};
        init.sampling_rate = RATE;
        init.alloc_hook = support_alloc;
        init.free_hook = support_free;
        init.user_path = tmpl;
        init.shared_path = tmpl;
        p = plyr_init(&init);
        if (p && plyr_load_mem(p, disk.data(), int32_t(disk.size())) != 0) {
            plyr_shutdown(p);
            p = nullptr;
        }
    }
    ~bench_player_t()
    {
        plyr_shutdown(p);
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
};

// Written before any player is opened when the Paula benchmark runs alone, so it sets the
// file layer's memory hooks itself.
std::vector<uint8_t> paula_disk()
{
    VEXAset_alloc(support_alloc);
    VEXAset_free(support_free);
    disk_desc_t d{};
    d.nb_musics = 1;
    music_desc_t &m = d.musics[0];
    m.name = "bench";
    m.data = m68k_paula_replay;
    m.data_size = int32_t(m68k_paula_replay_size);
    m.hwflags = VEXA_HW_PAULA;
    m.replay_hz = 50;
    m.seconds = 180;
    int32_t size = 0;
    void *file = VEXAfile_save_memory(&d, &size);
    std::vector<uint8_t> out(static_cast<uint8_t *>(file), static_cast<uint8_t *>(file) + size);
    VEXAfree(file);
    return out;
}

std::vector<uint8_t> disk_of(const std::string &name)
{
    if (name == "paula")
        return paula_disk();
    return support_read_file(support_fixture(std::string("sndh/") + name));
}

// Whole tune: from its start to the end of its length, 4096 frames per call. A call that
// runs past the end applies the stop at once and reports that instead of the end.
void BM_whole_tune(benchmark::State &state, const std::string &name)
{
    std::vector<uint8_t> disk = disk_of(name);
    bench_player_t bp(disk);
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
    bench_player_t bp(paula_disk());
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
