// YM-2149 output stage. Each step of the level adds the increments of a band-limited step
// (tools/gen_ym_blep.py) at its exact time; the samples are the running sum of the
// increments, through the output capacitor and the gain (ym_samples.cpp).
//
// The sample grid is kept exactly in CPU time, in ticks of 1/rate CPU cycle (a sample is
// as many ticks as the CPU's clock has Hz), so the samples of a pass are cycles x rate /
// CPU_HZ with the fraction carried on. A step at a chip cycle is placed on it in 16.48
// fixed point, from where sample 0 falls in the chip's time.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chips/internal/chip_set.h"
#include "chips/ym2149/ym_blep_table.h"
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_wide.h"

namespace vexa {

namespace {

constexpr int POS_BITS = 48;     // fraction bits of a position in output samples
constexpr int PHASE_BITS = 6;    // YM_BLEP_PHASES = 64
constexpr int BLEND_BITS = 15;   // weight of the next phase's row
static_assert(YM_BLEP_PHASES == 1 << PHASE_BITS && YM_BLEP_TAPS % 4 == 0);
constexpr int LAST_START = YM_OUT_SIZE - YM_BLEP_TAPS - 1;   // room for a step's taps

// The high-pass coefficient is 2 pi x 10 Hz / rate, here times 2^16.
constexpr int64_t HP_COEF_X_RATE = 4117618;

__extension__ typedef unsigned __int128 u128;

// After the sample grid has moved: where sample 0 falls in the chip's time, where the room
// ends, and the grid in 16.48 positions. Sample 0 is chip cycle chip0 plus rho / cpu plus
// frac x chip / (rate x cpu). Within the room (under 2^22 chip cycles) the rounded rate is
// out by less than 2^-26 sample.
void update_grid(ym_t &ym)
{
    ym_out_t &out = ym.out;
    const uint64_t cpu = ym_cpu_hz(ym), chip = ym_chip_hz(ym), rate = ym.rate;
    const u128 at = u128(uint64_t(out.clock)) * chip;
    out.chip0 = int64_t(at / cpu);
    const uint64_t rho = uint64_t(at % cpu);
    const u128 offset = u128(rho) * rate + u128(out.frac) * chip;   // x 1 / (chip x cpu) samples
    out.step48 = int64_t((rate << POS_BITS) / chip);
    out.frac48 = int64_t((offset << POS_BITS) / (u128(chip) * cpu));
    out.limit = out.chip0 + int64_t((u128(LAST_START) * chip * cpu + offset) / (u128(rate) * cpu));
    out.cpu_step48 = int64_t((rate << POS_BITS) / cpu);
    out.cpu_frac48 = int64_t((uint64_t(out.frac) << POS_BITS) / cpu);
}
void clear_acc(ym_out_t &out)
{
    std::memset(out.acc, 0, sizeof(uint32_t) * size_t(out.hi));
    out.hi = 0;
}

// acc[k] += d0 x row[k][0] + d1 x row[k][1] for the taps of whole vectors from a multiple of
// their width (the row's own taps lie within them, its zero taps around). The table pairs the two
// rows per tap, so one multiply-add makes a vector of taps from 16-bit pairs; the output is
// only ever read and written at the same aligned vectors, so a step's loads take the last
// step's stores whole (vectors that straddle them stall). |delta| stays below 32768, so d0
// and d1 fit 16 bits and neither a product pair nor its sum overflows.
#if defined(__SSE2__)
void add_blend_4(uint32_t *acc, const int16_t (*row)[2], int32_t d0, int32_t d1)
{
    const __m128i w = _mm_set1_epi32(int32_t(uint32_t(uint16_t(d0)) | uint32_t(uint16_t(d1)) << 16));
    const __m128i *r = reinterpret_cast<const __m128i *>(row);
    __m128i *a = reinterpret_cast<__m128i *>(acc);
    for (int k = 0; k < (YM_BLEP_TAPS + 4) / 4; ++k) {
        const __m128i sum = _mm_madd_epi16(_mm_loadu_si128(r + k), w);
        _mm_store_si128(a + k, _mm_add_epi32(_mm_load_si128(a + k), sum));
    }
}
#else
void add_blend_4(uint32_t *acc, const int16_t (*row)[2], int32_t d0, int32_t d1)
{
    for (int k = 0; k < YM_BLEP_TAPS + 4; ++k)
        acc[k] += uint32_t(d0 * row[k][0] + d1 * row[k][1]);
}
#endif

#if YM_HAVE_AVX2
__attribute__((target("avx2"))) void add_blend_8(uint32_t *acc, const int16_t (*row)[2], int32_t d0, int32_t d1)
{
    const __m256i w = _mm256_set1_epi32(int32_t(uint32_t(uint16_t(d0)) | uint32_t(uint16_t(d1)) << 16));
    const __m256i *r = reinterpret_cast<const __m256i *>(row);
    __m256i *a = reinterpret_cast<__m256i *>(acc);
    for (int k = 0; k < (YM_BLEP_TAPS + 8) / 8; ++k) {
        const __m256i sum = _mm256_madd_epi16(_mm256_loadu_si256(r + k), w);
        _mm256_storeu_si256(a + k, _mm256_add_epi32(_mm256_loadu_si256(a + k), sum));
    }
}
#endif

// Whether the host has AVX2, asked once (before the checks, the CPU's features must be read:
// this runs among the static initialisers).
bool host_wide(void)
{
#if YM_HAVE_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
const bool host_has_avx2 = host_wide();

// Moves the samples after the first n to the front.
void drop_front(ym_out_t &out, int64_t n)
{
    if (n >= out.hi) {
        clear_acc(out);
        return;
    }
    const int k = int(n), left = out.hi - k;
    std::memmove(out.acc, out.acc + k, sizeof(uint32_t) * size_t(left));
    const int from = left > k ? left : k;
    std::memset(out.acc + from, 0, sizeof(uint32_t) * size_t(out.hi - from));
    out.hi = left;
}

}   // namespace

void ym_out_reset(ym_t &ym)
{
    ym_out_t &out = ym.out;
    std::memset(out.acc, 0, sizeof out.acc);
    out.hi = 0;
    out.hp_from = out.hp_to = 0;
    out.hp_block = 0;
    out.hp_pos = 0;
    out.wide = host_has_avx2;
    ym_out_restart(ym, 0);
}

// A new sample grid from CPU cycle c on, at the rate now set; steps on their way settle at
// once.
void ym_out_restart(ym_t &ym, int64_t c)
{
    ym_out_t &out = ym.out;
    clear_acc(out);
    out.sum = uint32_t(ym.level) * YM_BLEP_ONE;
    out.clock = c;
    out.frac = 0;
    out.hp_coef = int32_t(HP_COEF_X_RATE / ym.rate);
    update_grid(ym);
}

namespace {

// A change first reaches the sample at or after it; the phase d in [0, 1) from the change
// to that sample picks two neighbouring rows, blended by the rest of d. A change lies at
// most one sample before sample 0 and at most at `limit`; j is held to that room. The row
// is added from the multiple of `WIDTH` at or below j, with as many of its zero taps first.
template <int WIDTH, void (*ADD)(uint32_t *, const int16_t (*)[2], int32_t, int32_t)>
inline __attribute__((always_inline)) void step_at(ym_out_t &out, int64_t pos, int32_t delta)
{
    constexpr int64_t ONE48 = int64_t(1) << POS_BITS;
    constexpr int SHIFT = POS_BITS - PHASE_BITS - BLEND_BITS;
    int64_t j = (pos + ONE48 - 1) >> POS_BITS;
    int64_t v;
    if (uint64_t(j) <= uint64_t(LAST_START)) {
        v = int64_t(uint64_t(-pos) & uint64_t(ONE48 - 1)) >> SHIFT;   // (j << 48) - pos, in one step
    } else {
        j = j < 0 ? 0 : LAST_START;
        v = ((j << POS_BITS) - pos) >> SHIFT;
    }
    const int32_t blend = int32_t(v & ((1 << BLEND_BITS) - 1));
    const int32_t d1 = (delta * blend) >> BLEND_BITS, d0 = delta - d1;
    const int skew = int(j) & (WIDTH - 1);
    ADD(out.acc + (j - skew), ym_blep_table[v >> BLEND_BITS & (YM_BLEP_PHASES - 1)] + YM_BLEP_PAD - skew, d0, d1);
    const int end = int(j) + YM_BLEP_TAPS;
    if (end > out.hi)
        out.hi = end;
}

// Steps at chip cycle t and at CPU cycle c, whole in one function per vector width (the
// AVX2 ones cannot be inlined into a caller built for the baseline).
template <int WIDTH, void (*ADD)(uint32_t *, const int16_t (*)[2], int32_t, int32_t)>
inline __attribute__((always_inline)) void step_chip(ym_out_t &out, int64_t t, int32_t delta)
{
    step_at<WIDTH, ADD>(out, (t - out.chip0) * out.step48 - out.frac48, delta);
}
template <int WIDTH, void (*ADD)(uint32_t *, const int16_t (*)[2], int32_t, int32_t)>
inline __attribute__((always_inline)) void step_cpu(ym_out_t &out, int64_t c, int32_t delta)
{
    step_at<WIDTH, ADD>(out, (c - out.clock) * out.cpu_step48 - out.cpu_frac48, delta);
}

#if YM_HAVE_AVX2
__attribute__((target("avx2"))) void step_chip_8(ym_out_t &out, int64_t t, int32_t delta)
{
    step_chip<8, add_blend_8>(out, t, delta);
}
__attribute__((target("avx2"))) void step_cpu_8(ym_out_t &out, int64_t c, int32_t delta)
{
    step_cpu<8, add_blend_8>(out, c, delta);
}
#endif

}   // namespace

// The same integers either way: the wider vectors only add more zero taps.
void ym_out_step(ym_t &ym, int64_t t, int32_t delta)
{
    ym_out_t &out = ym.out;
#if YM_HAVE_AVX2
    if (out.wide) {
        step_chip_8(out, t, delta);
        return;
    }
#endif
    step_chip<4, add_blend_4>(out, t, delta);
}

void ym_out_step_cpu(ym_t &ym, int64_t c, int32_t delta)
{
    ym_out_t &out = ym.out;
#if YM_HAVE_AVX2
    if (out.wide) {
        step_cpu_8(out, c, delta);
        return;
    }
#endif
    step_cpu<4, add_blend_4>(out, c, delta);
}

void ym_out_fold(ym_t &ym, int32_t delta)
{
    ym_out_t &out = ym.out;
    const int at = LAST_START;
    out.acc[at] += uint32_t(delta) * YM_BLEP_ONE;
    if (at + 1 > out.hi)
        out.hi = at + 1;
}

// The samples before CPU cycle `end`, at most a mix buffer of them; the others are dropped.
int ym_out_emit(ym_t &ym, int64_t end, int32_t *dst)
{
    ym_out_t &out = ym.out;
    const int64_t TICKS = ym_cpu_hz(ym);   // ticks per output sample
    const int64_t ticks = (end - out.clock) * ym.rate - out.frac;
    const int64_t n = ticks > 0 ? (ticks + TICKS - 1) / TICKS : 0;
    const int k = int(n < MIX_BUFFER_FRAMES ? n : MIX_BUFFER_FRAMES);
    // Samples past the mix buffer are dropped; the stage holds nothing beyond its size.
    const int taken = int(n < YM_OUT_SIZE ? n : YM_OUT_SIZE);
    ym_out_samples(out.acc, taken, dst, k);
    drop_front(out, n);
    const int64_t total = int64_t(out.frac) + n * TICKS;
    out.clock += total / ym.rate;
    out.frac = uint32_t(total % ym.rate);
    update_grid(ym);
    return k;
}

}   // namespace vexa
