// A track change of an SNDH music: the machine rebuilt (chips, system area, memory cleared),
// replay and file placed, the init routine run. A tiny SNDH file whose routines return at once
// shows the cost of the machine itself; a real tune adds its own init routine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "player/plyr.h"
#include "tests/support/files.h"

using namespace vexa;

namespace {

std::vector<uint8_t> tiny_sndh()
{
    // init, exit and play: RTS, NOP each; then the tags of two subtunes at 50 Hz.
    const uint8_t code[] = {0x4E, 0x75, 0x4E, 0x71, 0x4E, 0x75, 0x4E, 0x71, 0x4E, 0x75, 0x4E, 0x71};
    const char tags[] = "SNDHTITLbench\0##02TC50\0HDNS";
    std::vector<uint8_t> f(128, 0);
    std::memcpy(f.data(), code, sizeof code);
    std::memcpy(f.data() + sizeof code, tags, sizeof tags - 1);
    return f;
}

std::vector<uint8_t> file_of(const std::string &name)
{
    if (name == "tiny")
        return tiny_sndh();
    return support_read_file(support_fixture("sndh/" + name));
}

// One track change per iteration, alternating between the disk's first two tracks when it
// has two, so every change is a real one.
void BM_track_change(benchmark::State &state, const std::string &name)
{
    std::vector<uint8_t> file = file_of(name);
    char tmpl[] = "/tmp/talvik_bench_XXXXXX";
    if (file.empty() || !mkdtemp(tmpl)) {
        state.SkipWithError(("cannot read " + name).c_str());
        return;
    }
    plyr_init_t init{};
    init.sampling_rate = 44100;
    init.alloc_hook = support_alloc;
    init.free_hook = support_free;
    init.user_path = tmpl;
    init.shared_path = tmpl;
    plyr_t *p = plyr_init(&init);
    if (!p || plyr_load_mem(p, file.data(), int32_t(file.size())) != 0 || apply_change_track(p) < 0) {
        state.SkipWithError(("cannot play " + name).c_str());
    } else {
        const int tracks = p->disk->nb_musics > 1 ? 2 : 1;
        int t = 0;
        for (auto _ : state) {
            plyr_play(p, t % tracks + 1);
            ++t;
            if (apply_change_track(p) != PLYR_CHANGE) {
                state.SkipWithError("track change failed");
                break;
            }
        }
        state.counters["memory_kb"] = double(korva_now().memsize >> 10);
    }
    plyr_shutdown(p);
    std::filesystem::remove_all(tmpl);
}
BENCHMARK_CAPTURE(BM_track_change, tiny, std::string("tiny"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_track_change, Lap_27, std::string("Lap_27.sndh"))->Unit(benchmark::kMicrosecond);

}   // namespace
