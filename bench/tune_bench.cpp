// Whole SNDH tunes rendered the way the player renders them: the fixture is unpacked, its
// init routine run, then per pass KORVA_run_frame and the chips' mix into stereo frames, with
// the Shifter, YM-2149 and MFP attached (and the STE sound for STE tunes). The counter
// "x_realtime" is seconds of music per second of work on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_fixture.h"
#include "chips/mfp.h"
#include "chips/microwire.h"
#include "chips/mixer.h"
#include "chips/shifter.h"
#include "chips/ym2149.h"
#include "cpu/korva.h"
#include "files/istream.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"

namespace {

constexpr uint32_t MEMSIZE = 0x80000;
constexpr uint32_t LOAD = 0x10000;
constexpr uint32_t RATE = 44100;
constexpr uint32_t DEFAULT_SECONDS = 180;   // for tunes without a length

struct tune_t {
    std::vector<uint8_t> data;
    uint32_t hz = 50;
    uint32_t passes = 0;
    int32_t hwflags = VEXA_HW_YM;
};

bool load_tune(const char *name, tune_t *t)
{
    VEXAset_alloc(bench_alloc);
    VEXAset_free(bench_free);
    const std::string path = bench_fixture(name);
    istream_t *is = istream_file_create(path.c_str(), ISTREAM_READ);
    disk_t *disk = is ? VEXAfile_load(is) : nullptr;
    istream_destroy(is);
    if (!disk)
        return false;
    const music_t &m = disk->musics[0];
    t->data.assign(m.data, m.data + m.data_size);
    t->hz = m.replay_hz ? m.replay_hz : 50;
    t->passes = m.frames ? m.frames : DEFAULT_SECONDS * t->hz;
    t->hwflags = m.hwflags;
    VEXAfree(disk);
    return true;
}

// Cycles per pass as the player computes them.
uint32_t pass_cycles(uint32_t hz)
{
    const uint32_t c = hz == 50 ? 160256 : 8000000 / hz;
    return (c + 31) & ~31u;
}

// One whole render of the tune from its init; returns the frames made.
int64_t render(const tune_t &t, std::vector<uint8_t> &memory)
{
    KORVA_init(memory.data(), MEMSIZE);
    KORVA_ioplug(&shifter_io);
    KORVA_ioplug(&ym_io);
    KORVA_ioplug(&mfp_io);
    if (t.hwflags & VEXA_HW_STE)
        KORVA_ioplug(&mw_io);
    KORVA_set_interrupt_io(&mfp_io);
    KORVA_reset();
    KORVA_memput(LOAD, t.data.data(), uint32_t(t.data.size()));
    korva.mem[0] = 0x4E;   // RTE: unexpected exceptions return at once
    korva.mem[1] = 0x73;
    reg68_t regs{};
    regs.d[0] = 1;
    regs.a[7] = MEMSIZE - 16;
    regs.sr = 0x2300;
    regs.pc = LOAD;
    KORVA_set_registers(&regs);
    korva.cycle = 0;
    KORVA_run_frame(0);
    KORVA_get_registers(&regs);
    regs.sr = 0x2300;
    regs.pc = LOAD + 8;
    KORVA_set_registers(&regs);
    korva.cycle = 0;

    const uint32_t cycles = pass_cycles(t.hz);
    uint32_t *mix = mix_buffer_get();
    int64_t frames = 0;
    for (uint32_t pass = 0; pass < t.passes; ++pass) {
        KORVA_run_frame(cycles);
        const int n = ym_mix(cycles);
        if (t.hwflags & VEXA_HW_STE)
            mw_mix(mix, korva.mem, n);
        else
            mixer_mono_to_stereo(mix, mix, n, 0);
        frames += n;
    }
    benchmark::DoNotOptimize(mix[0]);
    KORVA_ioplug_unplug_all();
    KORVA_set_interrupt_io(nullptr);
    KORVA_shutdown();
    return frames;
}

void BM_tune_render(benchmark::State &state, const char *name)
{
    tune_t t;
    if (!load_tune(name, &t)) {
        state.SkipWithError("fixture missing");
        return;
    }
    ym_init();
    mfp_init();
    mw_init();
    ym_sampling_rate(RATE);
    mw_sampling_rate(RATE);
    std::vector<uint8_t> memory(MEMSIZE + 3);
    int64_t frames = 0;
    for (auto _ : state)
        frames += render(t, memory);
    // Seconds of music per second of work.
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / RATE, benchmark::Counter::kIsRate);
    state.counters["passes"] = double(t.passes);
}

BENCHMARK_CAPTURE(BM_tune_render, Lap_27, "Lap_27.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_tune_render, Bla, "Bla.sndh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_tune_render, Forever_Ardcore, "Forever_Ardcore.sndh")->Unit(benchmark::kMillisecond);

} // namespace
