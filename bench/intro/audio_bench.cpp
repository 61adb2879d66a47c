#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "intro/audio.h"
#include "intro/audio_render.h"
#include "player/plyr.h"

using namespace vexa;

namespace {

constexpr int BUFFER_FRAMES = 11025;

void *host_alloc(int32_t size) { return std::malloc(size > 0 ? size_t(size) : 1); }

int32_t host_free(void *block)
{
    std::free(block);
    return 0;
}

// One refill of a quarter-second buffer, frame by frame as the sound device's notification
// thread does it; meanwhile the other buffer plays for 250 ms.
void refill_one_buffer(benchmark::State &state, const void *tune, int32_t size)
{
    plyr_init_t init{};
    init.alloc_hook = host_alloc;
    init.free_hook = host_free;
    plyr_t *player = plyr_init(&init);
    if (!player || !tune || plyr_load_mem(player, tune, size) != 0) {
        state.SkipWithError("the tune does not load");
        plyr_shutdown(player);
        return;
    }
    plyr_play(player, 1);
    static uint32_t frames[BUFFER_FRAMES];
    audio_render(player, frames, BUFFER_FRAMES);   // the track start is not part of a refill
    uint32_t sound = 0;
    for (auto _ : state) {
        audio_render(player, frames, BUFFER_FRAMES);
        benchmark::DoNotOptimize(frames);
        benchmark::ClobberMemory();
        sound |= frames[0] | frames[BUFFER_FRAMES / 2];
    }
    state.SetItemsProcessed(state.iterations() * BUFFER_FRAMES);
    if (!sound)
        state.SkipWithError("the tune renders silence");
    plyr_shutdown(player);
}

// The intro's own tune (a Paula music at 50 Hz).
void BM_RefillOneBuffer(benchmark::State &state)
{
    const audio_tune_t tune = embedded_tune();
    refill_one_buffer(state, tune.data, tune.size);
}
BENCHMARK(BM_RefillOneBuffer)->Unit(benchmark::kMillisecond);

// A real Atari ST tune (YM-2149 and MFP timers, its own replay code), for comparison.
void BM_RefillOneBufferSndh(benchmark::State &state)
{
    const char *named = std::getenv("TALVIK_FIXTURES");   // else beside the project
    const std::string fixtures =
        (named && *named ? std::string(named) : std::string(TALVIK_SOURCE_DIR) + "/../shared/fixtures") + "/sndh/";
    std::ifstream f(fixtures + "Forever_Ardcore.sndh", std::ios::binary);
    const std::vector<char> tune((std::istreambuf_iterator<char>(f)), {});
    if (tune.empty()) {
        state.SkipWithError("no fixture tune in ../shared/fixtures/sndh/");
        return;
    }
    refill_one_buffer(state, tune.data(), int32_t(tune.size()));
}
BENCHMARK(BM_RefillOneBufferSndh)->Unit(benchmark::kMillisecond);

}   // namespace
