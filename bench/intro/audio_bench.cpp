#include <benchmark/benchmark.h>

#include <cstdlib>

#include "intro/audio_render.h"
#include "intro/placeholder/tune.h"
#include "player/plyr.h"

namespace {

constexpr int BUFFER_FRAMES = 11025;

void *host_alloc(int32_t size) {
    return std::malloc(size > 0 ? size_t(size) : 1);
}

int32_t host_free(void *block) {
    std::free(block);
    return 0;
}

// One refill of a quarter-second buffer from the intro's tune, frame by frame as the sound
// device's notification thread does it; the other buffer plays for 250 ms meanwhile.
void BM_RefillOneBuffer(benchmark::State &state) {
    plyr_init_t init{};
    init.alloc_hook = host_alloc;
    init.free_hook = host_free;
    plyr_t *player = plyr_init(&init);
    if (!player || plyr_load_mem(player, placeholder_tune, int32_t(placeholder_tune_size)) != 0) {
        state.SkipWithError("the tune does not load");
        plyr_shutdown(player);
        return;
    }
    plyr_play(player, 1);
    static uint32_t frames[BUFFER_FRAMES];
    audio_render(player, frames, BUFFER_FRAMES);  // the track start is not part of a refill
    for (auto _ : state) {
        audio_render(player, frames, BUFFER_FRAMES);
        benchmark::DoNotOptimize(frames);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * BUFFER_FRAMES);
    plyr_shutdown(player);
}
BENCHMARK(BM_RefillOneBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
