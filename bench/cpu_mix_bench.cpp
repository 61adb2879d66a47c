// Emulated 68000 instructions per second on a loop of arithmetic, logic, bit tests,
// compares and branches.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cpu/korva.h"
#include "cpu/machine.h"
#include "m68k_blob.h"

using namespace vexa;

M68K_BLOB(cpu_mix);

namespace {

constexpr uint32_t CODE = 0x1000, WORK = 0x10000, STACK = 0x8000;

void start_run()
{
    for (uint32_t i = 0; i < 32; ++i)
        korva_now().mem[WORK + i] = uint8_t(i * 37);
    korva_now().a[0] = WORK;
    korva_now().a[7] = STACK;
    korva_now().pc = CODE;
}

// Instructions one run executes, its final RTS included, counted by single steps
// the way the run loop takes them.
int64_t instructions_per_run()
{
    start_run();
    korva_now().a[7] = STACK - 4;
    int64_t n = 0;
    do {
        KORVA_step();
        ++n;
    } while (korva_now().a[7] < STACK);
    return n;
}

void cpu_arith_logic_branch_mix(benchmark::State &state)
{
    std::vector<uint8_t> mem(MEM68_SIZE + MEM68_GUARD);
    KORVA_init(mem.data(), MEM68_SIZE);
    KORVA_memput(CODE, m68k_cpu_mix, m68k_cpu_mix_size);
    const int64_t per_run = instructions_per_run();
    for (auto _ : state) {
        start_run();
        KORVA_run_frame(0);
        benchmark::DoNotOptimize(korva_now().d[6]);
    }
    state.SetItemsProcessed(state.iterations() * per_run);
    state.counters["instructions/run"] = double(per_run);
    KORVA_shutdown();
}

}   // namespace

BENCHMARK(cpu_arith_logic_branch_mix);
