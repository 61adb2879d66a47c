// YM-2149 tone generator: three square-wave gates, each flipping every `period` cycles on
// the chip's grid. A gate that no one hears is not stepped: its flips are counted up in one
// go when it is needed again.
#include "chips/internal/chip_set.h"
#include "chips/ym2149/ym_state.h"

namespace vexa {

namespace {

// Half a square wave in cycles: the 12-bit period (0 acts as 1) times one chip step.
uint32_t period_of(const ym_t &ym, int ch)
{
    const uint32_t p = uint32_t(ym.reg[2 * ch + 1] & 0x0F) << 8 | ym.reg[2 * ch];
    return (p ? p : 1) << YM_STEP_SHIFT;
}

}   // namespace

void ym_tone_sync(ym_t &ym, int ch, int64_t t)
{
    ym_tone_t &g = ym.tone[ch];
    if (ym_events_before(g.next, g.period, t) & 1)
        ym.gates ^= YM_CHAN[ch];
}

void ym_tone_set_period(ym_t &ym, int ch, int64_t t)
{
    ym_tone_t &g = ym.tone[ch];
    const uint32_t period = period_of(ym, ch);
    if (period != g.period)
        ym_retime(g.next, g.period, period, t);
}

}   // namespace vexa
