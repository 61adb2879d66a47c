// The STE sound per 50 Hz pass at 44100 Hz (882 frames): the mix of the YM-2149 alone, the
// mix with a stereo DMA frame playing steadily, and a replay's way of a timer at 16 kHz
// bringing the DMA up to each interrupt while a looping frame of two bytes plays.
#include <benchmark/benchmark.h>

#include <vector>

#include "chips/mfp.h"
#include "chips/microwire.h"
#include "cpu/korva.h"
#include "cpu/machine.h"

using namespace vexa;

namespace {

constexpr int FRAMES = 882;
constexpr uint32_t BASE = 0xFFFF8900, PASS = PASS_CYCLES_50HZ;

// A 512 KB machine with the DMA sound and the MFP on its bus, memory filled with a pattern.
struct ste_t {
    std::vector<uint8_t> mem = std::vector<uint8_t>(0x80003);
    std::vector<uint32_t> ym = std::vector<uint32_t>(FRAMES), buf = std::vector<uint32_t>(FRAMES);

    ste_t()
    {
        for (size_t i = 0; i < mem.size(); ++i)
            mem[i] = uint8_t((i * 37) ^ (i >> 7));
        for (int i = 0; i < FRAMES; ++i)
            ym[size_t(i)] = uint32_t(int32_t((i * 7919) % 30000) - 15000);
        KORVA_init(mem.data(), 0x80000);
        mw_init();
        mfp_init();
        KORVA_ioplug(&mw_io);
        KORVA_ioplug(&mfp_io);
        mw_sampling_rate(44100);
    }
    ~ste_t() { KORVA_ioplug_unplug_all(); }
    static void wr(uint32_t o, uint32_t v) { mw_io.w_byte(BASE + o, v, 0); }
    static void play(uint32_t start, uint32_t end, uint32_t mode)
    {
        for (uint32_t o : {0x03u, 0x0Fu}) {
            const uint32_t a = o == 0x03 ? start : end;
            wr(o, a >> 16);
            wr(o + 2, a >> 8);
            wr(o + 4, a);
        }
        wr(0x21, mode);
        wr(0x01, 3);   // play, loop
    }
    void pass()
    {
        buf = ym;
        mw_mix(buf.data(), mem.data(), FRAMES);
        benchmark::DoNotOptimize(buf.data());
        mw_io.adjust_cycle(PASS);
    }
};

void BM_ste_mix_ym_only(benchmark::State &state)
{
    ste_t ste;
    for (auto _ : state)
        ste.pass();
    state.SetItemsProcessed(state.iterations() * FRAMES);
}
BENCHMARK(BM_ste_mix_ym_only)->Unit(benchmark::kMicrosecond);

void BM_ste_mix_dma_steady(benchmark::State &state)
{
    ste_t ste;
    ste.play(0x10000, 0x70000, 3);   // stereo at 50066 Hz
    for (auto _ : state)
        ste.pass();
    state.SetItemsProcessed(state.iterations() * FRAMES);
}
BENCHMARK(BM_ste_mix_dma_steady)->Unit(benchmark::kMicrosecond);

void BM_ste_dma_timer_paced(benchmark::State &state)
{
    constexpr uint32_t TIMER = CPU_HZ / 16000;
    ste_t ste;
    ste.play(0x10000, 0x10002, 3);
    for (auto _ : state) {
        for (uint32_t c = TIMER; c < PASS; c += TIMER)
            mw_dma_sync(c);
        ste.pass();
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}
BENCHMARK(BM_ste_dma_timer_paced)->Unit(benchmark::kMicrosecond);

}   // namespace
