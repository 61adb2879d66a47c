// YM-2149 output stage: how one step of the level is added to the stage's increments, inline,
// so that the event loop's runs (dense noise, envelope buzz, tones) add their steps in their
// own loops, with the stage's grid in registers, rather than call out per step.
//
// A step is placed on the output's sample grid in 16.48 fixed point (ym_output.cpp keeps the
// grid). It first reaches the sample at or after it; the phase d in [0, 1) from the step to
// that sample picks two neighbouring rows of the band-limited step, blended by the rest of d.
#pragma once
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chips/internal/host_wide.h"
#include "chips/ym2149/ym_blep_table.h"
#include "chips/ym2149/ym_state.h"

namespace vexa {

constexpr int YM_POS_BITS = 48;     // fraction bits of a position in output samples
constexpr int YM_PHASE_BITS = 6;    // YM_BLEP_PHASES = 64
constexpr int YM_BLEND_BITS = 15;   // weight of the next phase's row
static_assert(YM_BLEP_PHASES == 1 << YM_PHASE_BITS && YM_BLEP_TAPS % 4 == 0);
constexpr int YM_LAST_START = YM_OUT_SIZE - YM_BLEP_TAPS - 1;   // room for a step's taps

// acc[k] += d0 x row[k][0] + d1 x row[k][1] for the taps of whole vectors from a multiple of
// their width (the row's own taps lie within them, its zero taps around). The table pairs the two
// rows per tap, so one multiply-add makes a vector of taps from 16-bit pairs; the output is
// only ever read and written at the same aligned vectors, so a step's loads take the last
// step's stores whole (vectors that straddle them stall). |delta| stays below 32768, so d0
// and d1 fit 16 bits and neither a product pair nor its sum overflows.
//
// PIN: the row's and the stage's vectors are addressed from one pointer each. Inlined into a
// run's loop, the compiler otherwise splits both pointers into a base and an offset per vector,
// more than it can keep in registers there; called on its own, it does better without.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define YM_PIN_POINTER(p) __asm__("" : "+r"(p))
#else
#define YM_PIN_POINTER(p) (void)(p)
#endif

#if defined(__SSE2__)
template <bool PIN> inline void ym_add_blend_4(uint32_t *acc, const int16_t (*row)[2], int32_t d0, int32_t d1)
{
    const __m128i w = _mm_set1_epi32(int32_t(uint32_t(uint16_t(d0)) | uint32_t(uint16_t(d1)) << 16));
    const __m128i *r = reinterpret_cast<const __m128i *>(row);
    __m128i *a = reinterpret_cast<__m128i *>(acc);
    if (PIN) {
        YM_PIN_POINTER(r);
        YM_PIN_POINTER(a);
    }
    for (int k = 0; k < (YM_BLEP_TAPS + 4) / 4; ++k) {
        const __m128i sum = _mm_madd_epi16(_mm_loadu_si128(r + k), w);
        _mm_store_si128(a + k, _mm_add_epi32(_mm_load_si128(a + k), sum));
    }
}
#else
template <bool PIN> inline void ym_add_blend_4(uint32_t *acc, const int16_t (*row)[2], int32_t d0, int32_t d1)
{
    for (int k = 0; k < YM_BLEP_TAPS + 4; ++k)
        acc[k] += uint32_t(d0 * row[k][0] + d1 * row[k][1]);
}
#endif

#if CHIPS_HAVE_AVX2
template <bool PIN>
__attribute__((target("avx2"))) inline void ym_add_blend_8(uint32_t *acc, const int16_t (*row)[2], int32_t d0,
                                                           int32_t d1)
{
    const __m256i w = _mm256_set1_epi32(int32_t(uint32_t(uint16_t(d0)) | uint32_t(uint16_t(d1)) << 16));
    const __m256i *r = reinterpret_cast<const __m256i *>(row);
    __m256i *a = reinterpret_cast<__m256i *>(acc);
    if (PIN) {
        YM_PIN_POINTER(r);
        YM_PIN_POINTER(a);
    }
    for (int k = 0; k < (YM_BLEP_TAPS + 8) / 8; ++k) {
        const __m256i sum = _mm256_madd_epi16(_mm256_loadu_si256(r + k), w);
        _mm256_storeu_si256(a + k, _mm256_add_epi32(_mm256_loadu_si256(a + k), sum));
    }
}
#endif

using ym_add_fn = void (*)(uint32_t *, const int16_t (*)[2], int32_t, int32_t);

// The step of `delta` at position `pos` into acc; `hi` is where acc's zero entries start. A
// step lies at most one sample before sample 0 and at most at the stage's limit; j is held
// to that room. The row is added from the multiple of `WIDTH` at or below j, with as many of
// its zero taps first.
template <int WIDTH, ym_add_fn ADD>
inline __attribute__((always_inline)) void ym_step_add(uint32_t *acc, int &hi, int64_t pos, int32_t delta)
{
    constexpr int64_t ONE48 = int64_t(1) << YM_POS_BITS;
    constexpr int SHIFT = YM_POS_BITS - YM_PHASE_BITS - YM_BLEND_BITS;
    int64_t j = (pos + ONE48 - 1) >> YM_POS_BITS;
    int64_t v;
    if (uint64_t(j) <= uint64_t(YM_LAST_START)) {
        v = int64_t(uint64_t(-pos) & uint64_t(ONE48 - 1)) >> SHIFT;   // (j << 48) - pos, in one step
    } else {
        j = j < 0 ? 0 : YM_LAST_START;
        v = ((j << YM_POS_BITS) - pos) >> SHIFT;
    }
    const int32_t blend = int32_t(v & ((1 << YM_BLEND_BITS) - 1));
    const int32_t d1 = (delta * blend) >> YM_BLEND_BITS, d0 = delta - d1;
    const int skew = int(j) & (WIDTH - 1);
    ADD(acc + (j - skew), ym_blep_table[v >> YM_BLEND_BITS & (YM_BLEP_PHASES - 1)] + YM_BLEP_PAD - skew, d0, d1);
    const int end = int(j) + YM_BLEP_TAPS;
    if (end > hi)
        hi = end;
}

// The stage's grid for steps at chip cycles, held by a run of the event loop in locals
// (acc's stores could otherwise reach the stage's fields, which would be reloaded per step).
struct ym_chip_steps_t {
    uint32_t *acc;
    int64_t chip0, step48, frac48;
    int hi;
};

inline ym_chip_steps_t ym_chip_steps_open(ym_out_t &out)
{
    return {out.acc, out.chip0, out.step48, out.frac48, out.hi};
}
inline void ym_chip_steps_close(const ym_chip_steps_t &s, ym_out_t &out) { out.hi = s.hi; }

template <int WIDTH, ym_add_fn ADD>
inline __attribute__((always_inline)) void ym_chip_step(ym_chip_steps_t &s, int64_t t, int32_t delta)
{
    ym_step_add<WIDTH, ADD>(s.acc, s.hi, (t - s.chip0) * s.step48 - s.frac48, delta);
}

}   // namespace vexa
