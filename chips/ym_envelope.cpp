// YM-2149 envelope generator: ramps of 32 envelope steps, shaped by R13 (CONT, ATT, ALT,
// HOLD), one envelope step per R11/R12 period; written in runs of equal level.
#include "chips/ym_state.h"

namespace {

constexpr uint8_t ENV_CONT = 8, ENV_ATT = 4, ENV_ALT = 2, ENV_HOLD = 1;

// Advances one envelope step; at the end of a ramp the shape decides what follows.
void tick(ym_env_t *e) {
    const uint32_t before = e->pos;
    e->pos += e->inc;
    if (((before ^ e->pos) & 0x20) != 0) {
        const uint8_t shape = ym.reg[13];
        const bool alt = (shape & ENV_ALT) != 0, hold = (shape & ENV_HOLD) != 0;
        e->invert ^= (alt != hold) ? 31u : 0u;
        e->inc = hold ? 0 : 1;
        e->mask = (shape & ENV_CONT) ? 31 : 0;
    }
}

}  // namespace

void ym_env_restart(uint8_t shape) {
    ym.reg[13] = shape;
    ym.env.pos = 0;
    ym.env.inc = 1;
    ym.env.mask = 31;
    ym.env.invert = (shape & ENV_ATT) ? 0 : 31;
    ym.env.counter = 0x10000;   // the first step of the next run ticks at once
}

void ym_env_store(uint8_t reg, uint8_t value) {
    if (reg == 13) {
        ym_env_restart(value);
    } else {
        ym.reg[reg] = value;
    }
}

void ym_env_steps(int first, int count) {
    uint32_t period = uint32_t(ym.reg[12]) << 8 | ym.reg[11];
    if (period == 0) {
        period = 1;
    }
    ym_env_t *e = &ym.env;
    uint32_t *out = ym.env_buf + first;
    while (count > 0) {
        if (e->counter >= period) {
            e->counter = 0;
            tick(e);
        }
        const uint32_t level = ((e->invert ^ e->pos) & e->mask) >> 1;
        const uint32_t left = period - e->counter;
        const int run = left < uint32_t(count) ? int(left) : count;
        const uint32_t word = level * 0x111;
        for (int i = 0; i < run; ++i) {
            out[i] = word;
        }
        out += run;
        count -= run;
        e->counter += uint32_t(run);
    }
}
