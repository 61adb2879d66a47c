// YM-2149 envelope generator: ramps of 32 envelope steps, one step per R11/R12 period,
// shaped by R13 (CONT, ATT, ALT, HOLD). Each step moves the level by one of the DAC's 32
// steps, so every step is an event; any number of steps is counted up in one go.
#include "chips/internal/chip_set.h"
#include "chips/ym2149/ym_state.h"

namespace vexa {

namespace {

constexpr uint8_t ENV_CONT = 8, ENV_ATT = 4, ENV_ALT = 2, ENV_HOLD = 1;
constexpr uint32_t RAMP = 32;

uint32_t period_of(const ym_t &ym)
{
    const uint32_t p = uint32_t(ym.reg[12]) << 8 | ym.reg[11];
    return (p ? p : 1) << YM_STEP_SHIFT;
}

// The end of a ramp: the shape decides what follows, the same at every ramp end.
void ramp_end(ym_env_t *e, uint8_t shape)
{
    const bool alt = (shape & ENV_ALT) != 0, hold = (shape & ENV_HOLD) != 0;
    e->invert ^= (alt != hold) ? 31u : 0u;
    e->inc = hold ? 0 : 1;
    e->mask = (shape & ENV_CONT) ? 31 : 0;
}

}   // namespace

// `steps` envelope steps: up to the end of the current ramp, then whole ramps, each of
// which only flips the direction of an alternating shape.
void ym_env_advance(ym_t &ym, uint32_t steps)
{
    ym_env_t *e = &ym.env;
    if (e->inc == 0 || steps == 0)
        return;
    const uint32_t to_end = RAMP - (e->pos & (RAMP - 1));
    if (steps < to_end) {
        e->pos += steps;
        return;
    }
    e->pos += to_end;
    steps -= to_end;
    ramp_end(e, ym.reg[13]);
    if (e->inc == 0)
        return;
    e->pos += steps;
    if ((steps / RAMP) & 1)
        ramp_end(e, ym.reg[13]);
}

// The restart's own level (31 falling, 0 rising) lasts a whole period, like every later
// one: the first step comes one period after the restart's grid step.
void ym_env_restart(ym_t &ym, uint8_t shape, int64_t t)
{
    ym_env_t *e = &ym.env;
    ym.reg[13] = shape;
    e->pos = 0;
    e->inc = 1;
    e->mask = 31;
    e->invert = (shape & ENV_ATT) ? 0 : 31;
    e->next = ym_grid_ceil(t) + e->period;
}

void ym_env_sync(ym_t &ym, int64_t t)
{
    ym_env_t *e = &ym.env;
    const int64_t n = ym_events_before(e->next, e->period, t);
    if (n == 0)
        return;
    // Past 2^30 steps only the position within a cycle of two ramps matters.
    ym_env_advance(ym, uint32_t(n < (1 << 30) ? n : (n & (2 * RAMP - 1)) + 2 * RAMP));
}

// A new period counts from the last step, or from the restart before the first one.
void ym_env_set_period(ym_t &ym, int64_t t)
{
    ym_env_t *e = &ym.env;
    const uint32_t period = period_of(ym);
    if (period != e->period)
        ym_retime(e->next, e->period, period, t);
}

}   // namespace vexa
