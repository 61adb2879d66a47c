// YM-2149: rendering one 50 Hz pass (160256 cycles) at 44100 Hz: with all three tones, noise
// on two channels and a repeating envelope on one, after a replay-like burst of writes; with
// the fastest noise heard; with the fastest envelope heard and a buzzer bass; and with a
// digi of three level writes every 100 us.
#include <benchmark/benchmark.h>

#include "chips/ym2149.h"
#include "cpu/machine.h"

using namespace vexa;

namespace {

constexpr uint32_t PASS = PASS_CYCLES_50HZ;

void write(uint8_t reg, uint8_t value)
{
    ym_io.w_byte(0xFFFF8800, reg, 0);
    ym_io.w_byte(0xFFFF8802, value, 0);
}

void BM_ym_mix_pass(benchmark::State &state)
{
    ym_init();
    ym_sampling_rate(44100);
    write(11, 40);
    write(12, 0);
    write(13, 10);   // falls and rises for as long as it runs
    for (auto _ : state) {
        const uint8_t regs[11][2] = {{0, 0x1C}, {1, 1},    {2, 0xFD}, {3, 0},  {4, 0x77}, {5, 2},
                                     {6, 7},    {7, 0x08}, {8, 0x10}, {9, 13}, {10, 11}};
        for (const auto &r : regs)
            write(r[0], r[1]);
        benchmark::DoNotOptimize(ym_mix(PASS));
        ym_io.adjust_cycle(PASS);   // the CPU's rebase at the start of the next pass
    }
}
BENCHMARK(BM_ym_mix_pass)->Unit(benchmark::kMicrosecond);

// Noise period 0 on channel A: the shift register advances every chip step.
void BM_ym_mix_pass_fast_noise(benchmark::State &state)
{
    ym_init();
    ym_sampling_rate(44100);
    write(7, 0x37);
    write(6, 0);
    write(8, 15);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ym_mix(PASS));
        ym_io.adjust_cycle(PASS);
    }
}
BENCHMARK(BM_ym_mix_pass_fast_noise)->Unit(benchmark::kMicrosecond);

// Envelope period 1, a saw on all three channels (tones and noise off): a change of the
// level at every envelope step.
void BM_ym_mix_pass_fast_envelope(benchmark::State &state)
{
    ym_init();
    ym_sampling_rate(44100);
    write(7, 0x3F);
    write(11, 1);
    write(13, 8);
    for (uint8_t r = 8; r <= 10; ++r)
        write(r, 0x10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ym_mix(PASS));
        ym_io.adjust_cycle(PASS);
    }
}
BENCHMARK(BM_ym_mix_pass_fast_envelope)->Unit(benchmark::kMicrosecond);

// A buzzer bass: a fast saw envelope on A under its own tone, a tone on B.
void BM_ym_mix_pass_buzzer(benchmark::State &state)
{
    ym_init();
    ym_sampling_rate(44100);
    write(7, 0x3C);
    write(0, 0xF0);
    write(2, 0x50);
    write(11, 8);
    write(13, 12);
    write(8, 0x10);
    write(9, 12);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ym_mix(PASS));
        ym_io.adjust_cycle(PASS);
    }
}
BENCHMARK(BM_ym_mix_pass_buzzer)->Unit(benchmark::kMicrosecond);

// A 10 kHz sample replay: each interrupt writes the three levels (tones and noise off).
void BM_ym_mix_pass_digi(benchmark::State &state)
{
    ym_init();
    ym_sampling_rate(44100);
    write(7, 0x3F);
    uint32_t k = 0;
    for (auto _ : state) {
        for (uint32_t cycle = 0; cycle < PASS; cycle += 800, ++k) {
            for (uint8_t r = 8; r <= 10; ++r) {
                ym_io.w_byte(0xFFFF8800, r, cycle);
                ym_io.w_byte(0xFFFF8802, (k * 7 + r * 3) & 15, cycle);
            }
        }
        benchmark::DoNotOptimize(ym_mix(PASS));
        ym_io.adjust_cycle(PASS);
    }
}
BENCHMARK(BM_ym_mix_pass_digi)->Unit(benchmark::kMicrosecond);

}   // namespace
