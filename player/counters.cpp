// System counters: a pass of a music at r Hz lasts 1/r s, so a counter of f Hz gains f/r
// per pass, kept exactly as a whole number plus a remainder in r-ths.
#include "player/internal/counters.h"

#include "cpu/korva.h"
#include "cpu/machine.h"
#include "player/internal/machine_state.h"

namespace vexa {

namespace {

constexpr uint32_t VBL_HZ = 50;     // the STE's vertical blank (PAL), 50.053 Hz
constexpr uint32_t TICK_HZ = 200;   // the system timer, on the MFP's crystal

// A counter's period on the timed machine is `num` / `den` CPU cycles: the vertical blank
// comes every PAL frame of 160,256 cycles, the system timer 200 times a second.
struct counter_t {
    uint32_t hz;
    uint32_t num, den;
    uint32_t addrs[2];   // the longs it advances (0: none)
};

const counter_t counters[] = {
    {VBL_HZ, PASS_CYCLES_50HZ, 1, {VBCLOCK_ADDR, FRCLOCK_ADDR}},
    {TICK_HZ, CPU_HZ, TICK_HZ, {HZ200_ADDR, 0}},
};
constexpr int N_COUNTERS = sizeof counters / sizeof counters[0];
static_assert(N_COUNTERS == COUNTERS);

void add_long(uint8_t *p, uint32_t n)
{
    uint32_t v = (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]) + n;
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// ---- timed: the counters as the emulator's clock source ----

// Counts of counter i up to `cycle`, each at its own position.
int_request_t *clock_events(uint32_t cycle)
{
    clocks_t &clocks = plyr_now().clocks;
    for (int i = 0; i < N_COUNTERS; ++i) {
        const counter_t &c = counters[i];
        while (clocks.next[i] <= int64_t(cycle)) {
            for (uint32_t addr : c.addrs)
                if (addr)
                    add_long(korva_now().mem + addr, 1);
            clocks.frac[i] += c.num % c.den;
            clocks.next[i] += c.num / c.den + clocks.frac[i] / c.den;
            clocks.frac[i] %= c.den;
        }
    }
    return nullptr;
}

int32_t clock_next(uint32_t cycle)
{
    const clocks_t &clocks = plyr_now().clocks;
    int64_t first = clocks.next[0];
    for (int i = 1; i < N_COUNTERS; ++i)
        if (clocks.next[i] < first)
            first = clocks.next[i];
    const int64_t d = first - int64_t(cycle);
    return int32_t(d < 0 ? 0 : d);
}

void clock_rebase(uint32_t cycles)
{
    for (int64_t &n : plyr_now().clocks.next)
        n -= cycles;
}

void clock_reset(void) {}

io_plugin_t clock_io = {
    "system counters", 0,           0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, clock_events, clock_next,
    clock_rebase,      clock_reset,
};

}   // namespace

bool counters_timed(int32_t hwflags) { return (hwflags & (VEXA_HW_YM | VEXA_HW_STE)) && !(hwflags & VEXA_HW_PAULA); }

void counters_start(const music_t *m)
{
    clocks_t &clocks = plyr_now().clocks;
    clocks = clocks_t{};
    clocks.on = (m->hwflags & (VEXA_HW_YM | VEXA_HW_STE)) && m->replay_hz;
    clocks.timed = clocks.on && counters_timed(m->hwflags);
    clocks.replay_hz = m->replay_hz;
    // The first counts fall one period after the start, as the untimed ones do after the
    // first pass's.
    for (int i = 0; i < N_COUNTERS; ++i)
        clocks.next[i] = counters[i].num / counters[i].den;
    KORVA_set_clock_io(clocks.timed ? &clock_io : nullptr);
}

void counters_pass(uint8_t *mem)
{
    clocks_t &clocks = plyr_now().clocks;
    if (!clocks.on || clocks.timed)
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

}   // namespace vexa
