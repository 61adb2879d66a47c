// YM-2149 output samples: the running sum of the band-limited steps' increments, then the
// output capacitor, a first-order high-pass of about 10 Hz (silence is 0, the long-term
// mean is 0), then the output gain.
//
// The high-pass works on blocks of 4 samples on the output's own sample grid: its slow mean
// moves once per block, by the average of the block before, and is drawn as a straight line
// across the block. So no sample waits for the one before, a block is one SSE2 vector (two
// make one AVX2 vector), and where the passes begin and end makes no difference. The mean
// lags by a block and a half (0.14 ms at 44100 Hz), which moves the response from that of a
// step per sample by under 0.1 dB.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chips/internal/chip_set.h"
#include "chips/internal/host_wide.h"
#include "chips/ym2149/ym_state.h"

namespace vexa {

namespace {

constexpr int BLOCK_BITS = 2, BLOCK = 1 << BLOCK_BITS;
constexpr int32_t GAIN = YM_OUTPUT_GAIN;

// The stage's state, held in locals while a stretch of samples is made. Sums are the level
// x 32768; the mean's line runs from `from` to `to`, sum units x 2^16; `block` gathers a
// quarter of each sample of the block so far.
struct stage_t {
    uint32_t sum;
    int64_t from, to;
    int32_t block;
    int pos;
    int64_t coef;

    int32_t line_start(void) const { return int32_t(from >> 16); }
    int32_t line_slope(void) const { return int32_t((to - from) >> (16 + BLOCK_BITS)); }

    // Once a block is whole, the next line starts where this one ends and moves by the
    // block's average.
    void next_line(void)
    {
        const int64_t average = int64_t(block) << 16;
        const int64_t end = to + (((average - to) * coef) >> (16 - BLOCK_BITS));
        from = to;
        to = end;
        block = 0;
        pos = 0;
    }
};

// One output value: the level above the mean, times the gain, within 16 bits. A level that
// has settled leaves 0 or a fraction of a level above the mean, which comes out as 0.
int32_t out_value(int32_t x, int32_t mean)
{
    const int32_t level = (x - mean) >> 15;
    const int32_t v = (level * GAIN + (1 << 14)) >> 15;
    return v > 32767 ? 32767 : v < -32768 ? -32768 : v;
}

// One sample at a time: where a pass cuts a block, and the way the vector path is checked.
void one_sample(stage_t &s, uint32_t *acc, int32_t *dst)
{
    s.sum += *acc;
    *acc = 0;
    const int32_t x = int32_t(s.sum);
    if (dst)
        *dst = out_value(x, s.line_start() + s.line_slope() * (s.pos + 1));
    s.block += x >> 2;
    if (++s.pos == BLOCK)
        s.next_line();
}

// A whole block, the same arithmetic four lanes wide.
void whole_block(stage_t &s, uint32_t *acc, int32_t *dst)
{
#if defined(__SSE2__)
    __m128i *a = reinterpret_cast<__m128i *>(acc);
    __m128i x = _mm_loadu_si128(a);
    _mm_storeu_si128(a, _mm_setzero_si128());
    x = _mm_add_epi32(x, _mm_slli_si128(x, 4));   // running sum within the block
    x = _mm_add_epi32(x, _mm_slli_si128(x, 8));
    x = _mm_add_epi32(x, _mm_set1_epi32(int32_t(s.sum)));
    s.sum = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(x, 0xFF)));
    if (dst) {
        const int32_t start = s.line_start(), slope = s.line_slope();
        const __m128i mean = _mm_set_epi32(start + 4 * slope, start + 3 * slope, start + 2 * slope, start + slope);
        const __m128i level = _mm_srai_epi32(_mm_sub_epi32(x, mean), 15);
        // level x GAIN fits 32 bits, so the low halves of the unsigned products are right.
        const __m128i gain = _mm_set1_epi32(GAIN);
        const __m128i even = _mm_mul_epu32(level, gain);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(level, 32), gain);
        const __m128i product = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
        const __m128i v = _mm_srai_epi32(_mm_add_epi32(product, _mm_set1_epi32(1 << 14)), 15);
        const __m128i within = _mm_packs_epi32(v, v);   // saturates to 16 bits
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_srai_epi32(_mm_unpacklo_epi16(within, within), 16));
    }
    __m128i quarter = _mm_srai_epi32(x, 2);
    quarter = _mm_add_epi32(quarter, _mm_shuffle_epi32(quarter, 0x4E));
    quarter = _mm_add_epi32(quarter, _mm_shuffle_epi32(quarter, 0xB1));
    s.block += _mm_cvtsi128_si32(quarter);
    s.next_line();
#else
    for (int q = 0; q < BLOCK; ++q)
        one_sample(s, acc + q, dst ? dst + q : nullptr);
#endif
}

#if CHIPS_HAVE_AVX2
// Pairs of whole blocks, eight lanes wide, while `n` samples remain: the sums of both blocks
// come first (they do not wait for the mean), then the two lines one after the other, then
// the eight output values. Returns the samples made.
__attribute__((target("avx2"))) int block_pairs(stage_t &stage, uint32_t *acc, int32_t *dst, int n)
{
    stage_t s = stage;   // in registers: the stores to acc and dst could otherwise reach it
    const __m256i ramp = _mm256_setr_epi32(1, 2, 3, 4, 1, 2, 3, 4);
    const __m256i gain = _mm256_set1_epi32(GAIN), half = _mm256_set1_epi32(1 << 14);
    const __m256i lo = _mm256_set1_epi32(-32768), hi = _mm256_set1_epi32(32767);
    int i = 0;
    for (; i + 2 * BLOCK <= n; i += 2 * BLOCK) {
        __m256i *a = reinterpret_cast<__m256i *>(acc + i);
        __m256i x = _mm256_loadu_si256(a);
        _mm256_storeu_si256(a, _mm256_setzero_si256());
        x = _mm256_add_epi32(x, _mm256_slli_si256(x, 4));   // running sums within each block
        x = _mm256_add_epi32(x, _mm256_slli_si256(x, 8));
        // The second block goes on from the first one's last sum.
        const __m256i carry = _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(7, 7, 7, 7, 3, 3, 3, 3));
        x = _mm256_add_epi32(x, _mm256_blend_epi32(_mm256_setzero_si256(), carry, 0xF0));
        x = _mm256_add_epi32(x, _mm256_set1_epi32(int32_t(s.sum)));
        s.sum = uint32_t(_mm256_extract_epi32(x, 7));
        __m256i quarter = _mm256_srai_epi32(x, 2);
        quarter = _mm256_add_epi32(quarter, _mm256_shuffle_epi32(quarter, 0x4E));
        quarter = _mm256_add_epi32(quarter, _mm256_shuffle_epi32(quarter, 0xB1));
        const int32_t start0 = s.line_start(), slope0 = s.line_slope();
        s.block += _mm256_cvtsi256_si32(quarter);
        s.next_line();
        const int32_t start1 = s.line_start(), slope1 = s.line_slope();
        s.block += _mm256_extract_epi32(quarter, 4);
        s.next_line();
        const __m256i start = _mm256_setr_epi32(start0, start0, start0, start0, start1, start1, start1, start1);
        const __m256i slope = _mm256_setr_epi32(slope0, slope0, slope0, slope0, slope1, slope1, slope1, slope1);
        const __m256i mean = _mm256_add_epi32(start, _mm256_mullo_epi32(slope, ramp));
        const __m256i level = _mm256_srai_epi32(_mm256_sub_epi32(x, mean), 15);
        const __m256i v = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(level, gain), half), 15);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), _mm256_min_epi32(_mm256_max_epi32(v, lo), hi));
    }
    stage = s;
    return i;
}
#endif

}   // namespace

// Blocks wherever one starts and its samples are all made or all dropped, single samples
// elsewhere: the arithmetic is the same either way.
void ym_out_samples(uint32_t *acc, int count, int32_t *dst, int emit)
{
    ym_out_t &out = ym_now().out;
    stage_t s = {out.sum, out.hp_from, out.hp_to, out.hp_block, out.hp_pos, out.hp_coef};
    int i = 0;
    for (; i < count && s.pos != 0; ++i)
        one_sample(s, acc + i, i < emit ? dst + i : nullptr);
#if CHIPS_HAVE_AVX2
    if (out.wide && i < emit)
        i += block_pairs(s, acc + i, dst + i, emit - i);
#endif
    for (; i + BLOCK <= emit; i += BLOCK)
        whole_block(s, acc + i, dst + i);
    for (; i < count; ++i) {
        if (s.pos == 0 && count - i >= BLOCK && i >= emit) {
            whole_block(s, acc + i, nullptr);
            i += BLOCK - 1;
        } else {
            one_sample(s, acc + i, i < emit ? dst + i : nullptr);
        }
    }
    out.sum = s.sum;
    out.hp_from = s.from;
    out.hp_to = s.to;
    out.hp_block = s.block;
    out.hp_pos = s.pos;
}

}   // namespace vexa
