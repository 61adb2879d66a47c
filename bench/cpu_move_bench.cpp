// Emulated 68000 instructions per second on a run of data-movement instructions.
#include <benchmark/benchmark.h>

#include <vector>

#include "cpu/korva.h"
#include "cpu/machine.h"
#include "m68k_blob.h"

using namespace vexa;

M68K_BLOB(cpu_moves);

static void cpu_data_movement(benchmark::State &state)
{
    std::vector<uint8_t> mem(MEM68_SIZE + MEM68_GUARD);
    KORVA_init(mem.data(), MEM68_SIZE);
    KORVA_memput(0x1000, m68k_cpu_moves, m68k_cpu_moves_size);
    // Set once: each iteration puts back only pc, so the address registers enter a run as the one
    // before left them.
    korva_now().a[0] = 0x10000;
    korva_now().a[1] = 0x20000;
    korva_now().a[7] = 0x8000;
    // A fixed count, 2561, that must be changed along with the blob, since the reported items per
    // second are instructions worked out from it.
    const int64_t per_run = 256 * 10 + 1;   // the block and its RTS
    for (auto _ : state) {
        korva_now().pc = 0x1000;
        KORVA_run_frame(0);
        benchmark::DoNotOptimize(korva_now().d[6]);
    }
    state.SetItemsProcessed(state.iterations() * per_run);
    KORVA_shutdown();
}
BENCHMARK(cpu_data_movement);
