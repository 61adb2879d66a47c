// A routine that never returns costs one run bound: the time of a frame cut short, for a
// plain loop and for a loop over an illegal opcode (each one pushes a message and takes the
// exception through the RTE at 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cpu/korva.h"

namespace {

constexpr uint32_t CODE = 0x8000, STACK = 0x7FFF0;

void cut_short_frame(benchmark::State &state, std::vector<uint8_t> loop) {
    std::vector<uint8_t> mem(0x80000 + 3);
    KORVA_init(mem.data(), 0x80000);
    mem[0] = 0x4E, mem[1] = 0x73;   // RTE: the illegal-instruction vector holds 0
    KORVA_memput(CODE, loop.data(), uint32_t(loop.size()));
    for (auto _ : state) {
        korva.pc = CODE;
        korva.a[7] = STACK;
        korva.sr = 0x2300;
        benchmark::DoNotOptimize(KORVA_run_frame(160256));
        while (KORVA_error_get()) {
        }
    }
    state.SetItemsProcessed(state.iterations() * KORVA_RUN_LIMIT);
    KORVA_shutdown();
}

void run_bound_plain_loop(benchmark::State &state) {
    cut_short_frame(state, {0x4E, 0x71, 0x60, 0xFC});   // nop; bra.s nop
}

void run_bound_illegal_loop(benchmark::State &state) {
    cut_short_frame(state, {0x4A, 0xFC, 0x60, 0xFC});   // illegal; bra.s illegal
}

} // namespace

BENCHMARK(run_bound_plain_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(run_bound_illegal_loop)->Unit(benchmark::kMillisecond);
