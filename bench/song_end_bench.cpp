// The song-end search on whole SNDH tunes through the player: what one search costs. The
// counter "x_realtime" is seconds of music searched per second of work; "found_s" the length
// found (0: none) and "passes" the replay passes the search ran (the memory probe and any
// run to check a loop included).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "player/plyr.h"
#include "player/plyr_song.h"
#include "tests/support/files.h"

using namespace vexa;

namespace {

void BM_song_end(benchmark::State &state, const char *name)
{
    char folder[] = "/tmp/talvik_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    plyr_init_t init{};
    init.alloc_hook = support_alloc;
    init.free_hook = support_free;
    init.user_path = folder;
    init.shared_path = folder;
    plyr_t *p = plyr_init(&init);
    std::vector<uint8_t> file;
    if (FILE *f = std::fopen(support_fixture("sndh/" + std::string(name)).c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            file.push_back(uint8_t(c));
        std::fclose(f);
    }
    if (!p || file.empty() || plyr_load_mem(p, file.data(), int32_t(file.size())) != 0) {
        state.SkipWithError("fixture missing or refused");
        plyr_shutdown(p);
        std::filesystem::remove_all(folder);
        return;
    }
    plyr_song_end_t e{};
    double passes = 0;
    for (auto _ : state) {
        plyr_song_end(p, 1, 0, &e);
        passes += e.passes;
    }
    const uint32_t hz = p->cur_music ? p->cur_music->replay_hz : 50;
    state.counters["x_realtime"] = benchmark::Counter(passes / hz, benchmark::Counter::kIsRate);
    state.counters["found_s"] = e.length_ms / 1000.0;
    state.counters["passes"] = e.passes;
    plyr_shutdown(p);
    std::filesystem::remove_all(folder);
}

}   // namespace

BENCHMARK_CAPTURE(BM_song_end, Lap_27, "Lap_27.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_song_end, Bla, "Bla.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_song_end, Forever_Ardcore, "Forever_Ardcore.sndh")->Unit(benchmark::kMillisecond);
