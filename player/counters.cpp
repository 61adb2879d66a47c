// System counters: a pass of a music at r Hz lasts 1/r s, so a counter of f Hz gains f/r
// per pass, kept exactly as a whole number plus a remainder in r-ths.
#include "player/internal/counters.h"

namespace {

constexpr uint32_t VBL_HZ = 50;    // the STE's vertical blank (PAL)
constexpr uint32_t TICK_HZ = 200;  // the system timer

struct counter_t {
    uint32_t hz;
    uint32_t addrs[2];   // the longs it advances (0: none)
};

const counter_t counters[] = {
    {VBL_HZ, {VBCLOCK_ADDR, FRCLOCK_ADDR}},
    {TICK_HZ, {HZ200_ADDR, 0}},
};
constexpr int N_COUNTERS = sizeof counters / sizeof counters[0];

// The machine is process-wide, so are its clocks.
struct clocks_t {
    bool on;
    uint32_t replay_hz;
    uint32_t rem[N_COUNTERS];   // r-ths of a count carried to the next pass
};
clocks_t clocks;

void add_long(uint8_t *p, uint32_t n)
{
    uint32_t v = (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]) + n;
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

void counters_start(const music_t *m)
{
    clocks = clocks_t{};
    clocks.on = (m->hwflags & (VEXA_HW_YM | VEXA_HW_STE)) && m->replay_hz;
    clocks.replay_hz = m->replay_hz;
}

void counters_pass(uint8_t *mem)
{
    if (!clocks.on)
        return;
    for (int i = 0; i < N_COUNTERS; ++i) {
        const counter_t &c = counters[i];
        uint32_t due = clocks.rem[i] + c.hz;
        uint32_t n = due / clocks.replay_hz;
        clocks.rem[i] = due % clocks.replay_hz;
        for (uint32_t addr : c.addrs)
            if (addr && n)
                add_long(mem + addr, n);
    }
}
