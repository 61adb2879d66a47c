// Paula block rendering: one 50 Hz pass at 44100 Hz (883 frames) with four looping voices at
// typical periods and volumes, each reading its own stretch of 68000 memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "chips/mixer.h"
#include "chips/paula.h"
#include "cpu/machine.h"

using namespace vexa;

static void paula_mix_four_voices(benchmark::State &state)
{
    std::vector<uint8_t> mem(MEM68_SIZE + MEM68_GUARD);
    for (size_t i = 0; i < mem.size(); ++i)
        mem[i] = static_cast<uint8_t>((i * 37) ^ (i >> 7));
    paula_sampling_rate(44100);
    paula_reset();
    const uint32_t periods[4] = {428, 214, 339, 170};
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t b = 0xDFF0A0 + 16 * k;
        KORVA_io_write_long(&paula_io, b, 0x10000 + k * 0x8000, 0);   // LC
        paula_io.w_word(b + 4, 0x2000, 0);                            // LEN: 16 KB
        paula_io.w_word(b + 6, periods[k], 0);                        // PER
        paula_io.w_word(b + 8, 48 + 4 * k, 0);                        // VOL
    }
    paula_io.w_word(0xDFF096, 0x820F, 0);
    uint32_t *buf = mix_buffer_get();
    for (auto _ : state) {
        paula_mix(buf, mem.data(), 883);
        benchmark::DoNotOptimize(buf[882]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 883);
}
BENCHMARK(paula_mix_four_voices);
