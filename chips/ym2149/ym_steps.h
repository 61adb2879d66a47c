// YM-2149: what the event loop does on every change, kept inline because dense noise,
// envelope buzz and high tones make tens of thousands of changes a second: the noise
// register's next change of bit 0, the envelope's next step, and the output level of the
// channel word. They work on the state their caller holds, so that a loop keeps it at hand.
#pragma once
#include <cstdint>

#include "chips/internal/chip_set.h"
#include "chips/ym2149/ym_state.h"

namespace vexa {

constexpr int YM_LFSR_BITS = 17;
constexpr uint64_t YM_LFSR_MASK = (uint64_t(1) << YM_LFSR_BITS) - 1;

// The register's bit 0 after m advances is bit m - 17 XOR bit m - 14 (the feedback, bit 0
// XOR bit 3, entering at bit 16): fourteen of them follow at once from the known bits.
inline void ym_noise_extend(ym_noise_t &g, int want)
{
    constexpr int CHUNK = 14;
    while (g.known < want) {
        const uint64_t next = ((g.bits >> (g.known - 17)) ^ (g.bits >> (g.known - 14))) & 0x3FFF;
        g.bits |= next << g.known;
        g.known += CHUNK;
    }
}

// Advances the register n times.
inline void ym_noise_advance(ym_noise_t &g, uint32_t n)
{
    while (n > 0) {
        ym_noise_extend(g, 50);
        const uint32_t k = n < uint32_t(g.known - YM_LFSR_BITS) ? n : uint32_t(g.known - YM_LFSR_BITS);
        g.bits >>= k;
        g.known -= int(k);
        n -= k;
    }
}

// Advances until bit 0 changes: 1 to 17 (17 equal bits are the longest run).
inline uint32_t ym_noise_to_change(ym_noise_t &g)
{
    ym_noise_extend(g, 2 * YM_LFSR_BITS);
    return uint32_t(__builtin_ctzll((g.bits ^ (g.bits >> 1)) | (uint64_t(1) << 32))) + 1;
}

inline int64_t ym_noise_event(ym_t &ym)
{
    ym_noise_t &g = ym.noise;
    return g.next + int64_t(ym_noise_to_change(g) - 1) * g.period;
}

inline void ym_noise_fire(ym_t &ym, int64_t t)
{
    ym_noise_t &g = ym.noise;
    const uint32_t k = ym_noise_to_change(g);
    g.bits >>= k;
    g.known -= int(k);
    g.next = t + g.period;
}

// All channels open while bit 0 is set; otherwise only those whose noise is disabled.
inline uint32_t ym_noise_word(const ym_t &ym) { return (ym.noise.bits & 1) ? YM_CHAN_ALL : ym.mixing.noise_off; }

// The envelope's DAC step, 0 to 31.
inline uint32_t ym_env_level(const ym_t &ym)
{
    const ym_env_t &e = ym.env;
    return (e.invert ^ e.pos) & e.mask;
}

// Every envelope step changes the level; a held envelope, or one whose single shot has
// ended, keeps its level until a restart.
inline int64_t ym_env_event(const ym_t &ym)
{
    const ym_env_t &e = ym.env;
    return (e.inc == 0 || e.mask == 0) ? YM_NEVER : e.next;
}

inline void ym_env_fire(ym_t &ym, int64_t t)
{
    ym_env_t *e = &ym.env;
    if ((e->pos & 31) != 31) {
        ++e->pos;   // within the ramp
    } else {
        ym_env_advance(ym, 1);
    }
    e->next = t + e->period;
}

// The channel word of levels, looked up in the output table, with the noise word given.
inline int32_t ym_level_with(const ym_t &ym, uint32_t noise_word)
{
    const ym_mixing_t &m = ym.mixing;
    if (m.averaged)
        return ym_level_averaged(ym, noise_word);
    const uint32_t levels = (m.env_sel & (ym_env_level(ym) * YM_CHAN_EACH)) | m.fixed;
    return ym_volume((ym.gates | m.tone_off) & noise_word & levels);
}

inline int32_t ym_level_now(const ym_t &ym) { return ym_level_with(ym, ym_noise_word(ym)); }

}   // namespace vexa
