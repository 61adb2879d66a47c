// Length of a pass in 68000 cycles and output frames, and the limits a pass must keep.
#include "chips/mixer.h"
#include "player/internal/plyr_internal.h"

pass_fit_t pass_geometry(const music_t *m, uint32_t rate, pass_geometry_t *g)
{
    g->rate = rate;
    g->cycles = 0;
    g->frames = 0;
    if (m->replay_hz == 0)
        return PASS_NO_RATE;
    uint32_t cycles = m->replay_hz == 50 ? PASS_CYCLES_50HZ : CPU_HZ / m->replay_hz;
    g->cycles = (cycles + 31) & ~31u;
    g->frames = uint32_t(uint64_t(g->cycles) * rate / CPU_HZ);
    if (g->frames == 0)
        return PASS_NO_FRAME;
    if (g->frames > uint32_t(MIX_BUFFER_FRAMES))
        return PASS_TOO_MANY_FRAMES;
    return PASS_FITS;
}
