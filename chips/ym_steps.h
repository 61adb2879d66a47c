// YM-2149: what the event loop does on every change, kept inline because dense noise,
// envelope buzz and high tones make tens of thousands of changes a second: the noise
// register's next change of bit 0, the envelope's next change of level, and the output
// level of the channel word.
#pragma once
#include <cstdint>

#include "chips/ym_state.h"

constexpr uint32_t YM_LFSR_BITS = 17, YM_LFSR_MASK = (1u << YM_LFSR_BITS) - 1;

// Up to 14 advances of the shift register at once: the feedback bits entering are bits i
// XOR i + 3 of the register as it stands, for i below the count.
inline uint32_t ym_lfsr_advance(uint32_t lfsr, uint32_t n) {
    constexpr uint32_t CHUNK = 14;
    while (n > 0) {
        const uint32_t k = n < CHUNK ? n : CHUNK;
        const uint32_t feedback = (lfsr ^ (lfsr >> 3)) & ((1u << k) - 1);
        lfsr = (lfsr >> k) | feedback << (YM_LFSR_BITS - k);
        n -= k;
    }
    return lfsr;
}

// Advances until bit 0 changes: the lowest bit above 0 that differs from bit 0, or 17 when
// all 17 are equal (bit 17 of the sequence, the first feedback, differs then).
inline uint32_t ym_lfsr_to_change(uint32_t lfsr) {
    const uint32_t differ = (lfsr ^ (0u - (lfsr & 1))) & YM_LFSR_MASK;
    return differ ? uint32_t(__builtin_ctz(differ)) : YM_LFSR_BITS;
}

inline int64_t ym_noise_event(void) {
    const ym_noise_t &g = ym.noise;
    return g.next + int64_t(ym_lfsr_to_change(g.lfsr) - 1) * g.period;
}

inline void ym_noise_fire(int64_t t) {
    ym_noise_t &g = ym.noise;
    g.lfsr = ym_lfsr_advance(g.lfsr, ym_lfsr_to_change(g.lfsr));
    g.next = t + g.period;
}

// All channels open while bit 0 is set; otherwise only those whose noise is disabled.
inline uint32_t ym_noise_word(void) { return (ym.noise.lfsr & 1) ? 0xFFF : ym.mixing.noise_off; }

inline uint32_t ym_env_level(void) {
    const ym_env_t &e = ym.env;
    return ((e.invert ^ e.pos) & e.mask) >> 1;
}

// The level changes on the steps that make the position even; a held envelope, or one
// whose single shot has ended, keeps its level until a restart.
inline int64_t ym_env_event(void) {
    const ym_env_t &e = ym.env;
    if (e.inc == 0 || e.mask == 0) return YM_NEVER;
    return (e.pos & 1) ? e.next : e.next + e.period;
}

inline void ym_env_fire(int64_t t) {
    ym_env_t *e = &ym.env;
    const uint32_t steps = (e->pos & 1) ? 1 : 2;
    if ((e->pos & 31) + steps < 32) {
        e->pos += steps;   // within the ramp
    } else {
        ym_env_advance(steps);
    }
    e->next = t + e->period;
    e->primed = false;
}

// The channel word of levels, looked up in the output table, with the noise word given.
inline int32_t ym_level_with(uint32_t noise_word) {
    const ym_mixing_t &m = ym.mixing;
    if (m.averaged) return ym_level_averaged(noise_word);
    const uint32_t levels = (m.env_sel & (ym_env_level() * 0x111)) | m.fixed;
    return ym.volume[(ym.gates | m.tone_off) & noise_word & levels];
}

inline int32_t ym_level_now(void) { return ym_level_with(ym_noise_word()); }
