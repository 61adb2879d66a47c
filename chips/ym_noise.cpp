// YM-2149 noise generator: a 17-bit shift register clocked every 2 x R6 steps (every step
// when R6 is 0), giving one noise word per step.
#include "chips/ym_state.h"

void ym_noise_store(uint8_t reg, uint8_t value) { ym.reg[reg] = value; }

void ym_noise_steps(int first, int count) {
    const uint32_t period = 2u * (ym.reg[6] & 0x3Fu);
    const uint32_t r7 = ym.reg[7];
    // Channels whose noise is disabled stay open whatever the shift register holds.
    const uint32_t off = (r7 & 0x08 ? YM_CHAN_A : 0) | (r7 & 0x10 ? YM_CHAN_B : 0) |
                         (r7 & 0x20 ? YM_CHAN_C : 0);
    uint32_t counter = ym.noise.counter;
    uint32_t lfsr = ym.noise.lfsr;
    uint32_t *out = ym.noise_buf + first;
    // The word only changes when the register advances: fill the steps before each advance.
    while (count > 0) {
        const uint32_t word = (lfsr & 1) ? 0xFFF : off;
        const uint32_t before = counter + 1 < period ? period - counter - 1 : 0;
        const int run = before < uint32_t(count) ? int(before) : count;
        for (int i = 0; i < run; ++i) out[i] = word;
        out += run;
        count -= run;
        counter += uint32_t(run);
        if (count > 0) {   // the step on which the register advances
            counter = 0;
            const uint32_t feedback = (lfsr ^ (lfsr >> 2)) & 1;
            lfsr = (lfsr >> 1) | (feedback << 16);
            *out++ = (lfsr & 1) ? 0xFFF : off;
            --count;
        }
    }
    ym.noise.counter = counter;
    ym.noise.lfsr = lfsr;
}
