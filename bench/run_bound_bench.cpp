// A routine that never returns costs one run bound: the time of a run cut short, for a
// plain loop, a loop over an illegal opcode (each one pushes a message and takes the
// exception through the RTE at 0) and a loop over an operand that has no address (each one
// pushes a message), with the bound of an init routine (16M instructions)
// and with that of a 50 Hz pass (160256 instructions).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cpu/korva.h"
#include "cpu/machine.h"

using namespace vexa;

namespace {

constexpr uint32_t CODE = 0x8000, STACK = 0x7FFF0;

void cut_short_frame(benchmark::State &state, std::vector<uint8_t> loop, uint32_t frame)
{
    std::vector<uint8_t> mem(MEM68_SIZE + MEM68_GUARD);
    KORVA_init(mem.data(), MEM68_SIZE);
    mem[0] = 0x4E, mem[1] = 0x73;   // RTE: the illegal-instruction vector holds 0
    KORVA_memput(CODE, loop.data(), uint32_t(loop.size()));
    for (auto _ : state) {
        korva_now().pc = CODE;
        korva_now().a[7] = STACK;
        korva_now().sr = 0x2300;
        benchmark::DoNotOptimize(KORVA_run_frame(frame));
        while (KORVA_error_get()) {}
    }
    state.SetItemsProcessed(state.iterations() * int64_t(korva_frame_limit(frame)));
    KORVA_shutdown();
}

const std::vector<uint8_t> plain_loop = {0x4E, 0x71, 0x60, 0xFC};        // nop; bra.s nop
const std::vector<uint8_t> illegal_loop = {0x4A, 0xFC, 0x60, 0xFC};      // illegal; bra.s illegal
const std::vector<uint8_t> no_address_loop = {0x40, 0xC8, 0x60, 0xFC};   // move sr,a0; bra.s

void run_bound_init_plain_loop(benchmark::State &state) { cut_short_frame(state, plain_loop, 0); }
void run_bound_init_illegal_loop(benchmark::State &state) { cut_short_frame(state, illegal_loop, 0); }
void run_bound_init_no_address_loop(benchmark::State &state) { cut_short_frame(state, no_address_loop, 0); }
void run_bound_pass_plain_loop(benchmark::State &state) { cut_short_frame(state, plain_loop, PASS_CYCLES_50HZ); }
void run_bound_pass_illegal_loop(benchmark::State &state) { cut_short_frame(state, illegal_loop, PASS_CYCLES_50HZ); }

}   // namespace

BENCHMARK(run_bound_init_plain_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(run_bound_init_illegal_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(run_bound_init_no_address_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(run_bound_pass_plain_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(run_bound_pass_illegal_loop)->Unit(benchmark::kMillisecond);
