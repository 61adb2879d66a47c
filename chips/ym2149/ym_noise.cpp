// YM-2149 noise generator: a 17-bit shift register (feedback bit 0 XOR bit 3, entering at
// bit 16) that advances every 2 x R6 chip steps (every step when R6 is 0); bit 0 opens or
// closes the channels that take noise. Only the advances that change bit 0 are events.
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_steps.h"

namespace vexa {

namespace {

constexpr int64_t LFSR_CYCLE = int64_t(YM_LFSR_MASK);   // a maximal sequence: 131071 advances

uint32_t period_of(const ym_t &ym)
{
    const uint32_t r6 = ym.reg[6] & 0x1F;   // five bits
    return (r6 ? 2 * r6 : 1) << YM_STEP_SHIFT;
}

}   // namespace

void ym_noise_sync(ym_t &ym, int64_t t)
{
    ym_noise_t &g = ym.noise;
    const int64_t n = ym_events_before(g.next, g.period, t);
    if (n)
        ym_noise_advance(g, uint32_t(n % LFSR_CYCLE));
}

void ym_noise_set_period(ym_t &ym, int64_t t)
{
    ym_noise_t &g = ym.noise;
    const uint32_t period = period_of(ym);
    if (period != g.period)
        ym_retime(g.next, g.period, period, t);
}

}   // namespace vexa
