// Length of a pass in 68000 cycles and output frames, and the limits a pass must keep.
#include "chips/mixer.h"
#include "player/internal/plyr_internal.h"

namespace vexa {

machine_clock_t music_clock(const music_t *m) { return (m->hwflags & VEXA_HW_PAULA) ? MACHINE_AMIGA : MACHINE_STE; }

pass_fit_t pass_geometry(const music_t *m, uint32_t rate, pass_geometry_t *g)
{
    g->rate = rate;
    g->cycles = 0;
    g->frames = 0;
    if (m->replay_hz == 0)
        return PASS_NO_RATE;
    // A 50 Hz replay follows the display's frame; any other rate gets exactly 1/rate s of
    // the CPU's clock, the fraction carried from pass to pass.
    const machine_clock_t clock = music_clock(m);
    const bool pal = m->replay_hz == 50;
    g->cycles = pal ? clock.pass_50hz : clock.cpu_hz / m->replay_hz;
    g->rem = pal ? 0 : clock.cpu_hz % m->replay_hz;
    g->frames = uint32_t(uint64_t(g->cycles) * rate / clock.cpu_hz);
    if (g->frames == 0)
        return PASS_NO_FRAME;
    // The longest pass is one cycle more.
    const uint64_t most = (uint64_t(g->cycles) + (g->rem ? 1 : 0)) * rate / clock.cpu_hz;
    if (most > uint64_t(MIX_BUFFER_FRAMES))
        return PASS_TOO_MANY_FRAMES;
    return PASS_FITS;
}

uint64_t pass_span_frames(const music_t *m, const pass_geometry_t &g, uint64_t passes)
{
    const uint64_t cpu = music_clock(m).cpu_hz, hz = m->replay_hz;
    // Passes carry their fraction of a cycle on from 0 at the track's start.
    const uint64_t cycles = passes * g.cycles + (g.rem ? passes * g.rem / hz : 0);
    if (m->hwflags & VEXA_HW_YM)
        return (cycles * g.rate + cpu - 1) / cpu;   // the grid's samples before the end
    // Each pass drops its fraction of a frame: a pass of g.cycles makes `shorter` frames, one
    // a cycle longer (every time the carried fraction comes round) `longer`.
    const uint64_t shorter = uint64_t(g.cycles) * g.rate / cpu, longer = (uint64_t(g.cycles) + 1) * g.rate / cpu;
    const uint64_t long_passes = g.rem ? passes * g.rem / hz : 0;
    return passes * shorter + long_passes * (longer - shorter);
}

uint32_t pass_next_cycles(plyr_t *p)
{
    uint32_t cycles = p->pass_cycles;
    const uint32_t hz = p->cur_music->replay_hz;
    p->pass_carry += p->pass_rem;
    if (p->pass_carry >= hz) {
        p->pass_carry -= hz;
        ++cycles;
    }
    return cycles;
}

uint32_t pass_next_frames(const plyr_t *p, uint32_t cycles)
{
    const uint32_t hz = p->cur_music ? music_clock(p->cur_music).cpu_hz : CPU_HZ;
    return uint32_t(uint64_t(cycles) * p->sampling_rate / hz);
}

}   // namespace vexa
