// Mixing of a pass: the DMA samples rendered for it and the YM-2149's mono values of the
// mix buffer combined through the LMC1992 gains and tone controls into stereo mix frames.
#include "chips/internal/chip_set.h"
#include "chips/internal/host_wide.h"
#include "chips/microwire.h"
#include "chips/microwire/lmc_tone.h"
#include "chips/microwire/microwire_state.h"

// x86-64 builds carry a second copy of the loops made for AVX2 (eight frames per step
// instead of SSE2's four, with a 32-bit multiply of its own), taken when the processor has
// it; the same integer arithmetic, so the same bits.

namespace vexa {

namespace {

// The mixer's gains, copied out of the chip: the loops' stores into the mix buffer could
// alias the chip's fields (both are 32-bit integers), which would reload them per frame
// and keep the loops from vectorising.
struct gains_t {
    int32_t dma, ym, left, right;
};

// One side: input mixer sum at 1/1024, then the LMC1992 volume at 1/2^24; low 16 bits.
// Worked in 32 bits, to the bit what the 64-bit product gives, so that the loops over a
// pass vectorise: the sum stays below 2^26 (a sample byte by at most 2^18, a 16-bit YM-2149
// value by 768), and the volume, at most 2^24, is applied in two 12-bit parts, since
// floor((v x hi x 2^12 + v x lo) / 2^24) = floor((v x hi + floor(v x lo / 2^12)) / 2^12).
[[gnu::always_inline]] inline uint32_t side(const gains_t &g, int32_t sample, int32_t y, int32_t volume)
{
    const int32_t v = (sample * g.dma + y * g.ym) >> 10;
    const int32_t hi = volume >> 12, lo = volume & 0xFFF;
    return uint32_t((v * hi + ((v * lo) >> 12)) >> 12) & 0xFFFF;
}

// The frames of a pass over the YM-2149's mono values in `buffer`: with the DMA's pairs,
// or (pairs null) the YM-2149 alone, where both sides are alike unless the mixer sets
// them apart, which halves the work of the usual case.
[[gnu::always_inline]] inline void mix_frames(const gains_t &g, uint32_t *__restrict buffer,
                                              const mw_pair_t *__restrict pairs, int count)
{
    if (pairs) {
        for (int i = 0; i < count; i++) {
            const int32_t y = int32_t(buffer[i]);
            buffer[i] = side(g, pairs[i].right, y, g.right) << 16 | side(g, pairs[i].left, y, g.left);
        }
    } else if (g.left != g.right) {
        for (int i = 0; i < count; i++) {
            const int32_t y = int32_t(buffer[i]);
            buffer[i] = side(g, 0, y, g.right) << 16 | side(g, 0, y, g.left);
        }
    } else {
        for (int i = 0; i < count; i++)
            buffer[i] = side(g, 0, int32_t(buffer[i]), g.left) * 0x10001u;
    }
}

void mix_plain(const gains_t &g, uint32_t *buffer, const mw_pair_t *pairs, int count)
{
    mix_frames(g, buffer, pairs, count);
}

#if CHIPS_HAVE_AVX2
[[gnu::target("avx2")]] void mix_avx2(const gains_t &g, uint32_t *buffer, const mw_pair_t *pairs, int count)
{
    mix_frames(g, buffer, pairs, count);
}

#endif

void mix(const mw_t &mw, uint32_t *buffer, const mw_pair_t *pairs, int count)
{
    const gains_t g = {mw.dma_gain, mw.ym_gain, mw.gain_left, mw.gain_right};
#if CHIPS_HAVE_AVX2
    if (!mw.plain_mix && chips_host_avx2()) {
        mix_avx2(g, buffer, pairs, count);
        return;
    }
#endif
    mix_plain(g, buffer, pairs, count);
}

}   // namespace

void mw_mix_prepare(const uint8_t *memory, int count)
{
    if (count > 0)
        mw_dma_render_frames(count, memory);
}

// A muted DMA leaves the YM-2149 alone.
void mw_mix(uint32_t *buffer, const uint8_t *memory, int count)
{
    if (count <= 0)
        return;
    const mw_t &mw = mw_now();
    mw_dma_render_frames(count, memory);
    mix(mw, buffer, mw.dma.heard && !mutes_now().dma ? mw.dma.pairs : nullptr, count);
    mw_dma_consume(count);
    lmc_tone_run(buffer, count, mw.bass, mw.treble, mw.sampling_rate);   // bass and treble
}

}   // namespace vexa
