// Mixing of a pass: the DMA samples rendered for it and the YM-2149's mono values of the
// mix buffer combined through the LMC1992 gains and tone controls into stereo mix frames.
#include "chips/internal/chip_set.h"
#include "chips/microwire.h"
#include "chips/microwire/lmc_tone.h"
#include "chips/microwire/microwire_state.h"

namespace vexa {

namespace {

// One side: input mixer sum at 1/1024, then the LMC1992 volume at 1/2^24; low 16 bits.
// Worked in 32 bits, to the bit what the 64-bit product gives, so that the loops over a
// pass vectorise: the sum stays below 2^26 (a sample byte by at most 2^18, a 16-bit YM-2149
// value by 768), and the volume, at most 2^24, is applied in two 12-bit parts, since
// floor((v x hi x 2^12 + v x lo) / 2^24) = floor((v x hi + floor(v x lo / 2^12)) / 2^12).
uint32_t side(const mw_t &mw, int32_t sample, int32_t y, int32_t volume)
{
    const int32_t v = (sample * mw.dma_gain + y * mw.ym_gain) >> 10;
    const int32_t hi = volume >> 12, lo = volume & 0xFFF;
    return uint32_t((v * hi + ((v * lo) >> 12)) >> 12) & 0xFFFF;
}

uint32_t frame(const mw_t &mw, int32_t left, int32_t right, int32_t y)
{
    return side(mw, right, y, mw.gain_right) << 16 | side(mw, left, y, mw.gain_left);
}

// Frames without DMA sound: both sides alike unless the mixer sets them apart, which
// halves the work of the usual case.
void ym_only(const mw_t &mw, uint32_t *buffer, int from, int count)
{
    if (mw.gain_left != mw.gain_right) {
        for (int i = from; i < count; i++)
            buffer[i] = frame(mw, 0, 0, int32_t(buffer[i]));
        return;
    }
    for (int i = from; i < count; i++)
        buffer[i] = side(mw, 0, int32_t(buffer[i]), mw.gain_left) * 0x10001u;
}

// Frames with DMA sound: the pairs the DMA rendered over the YM-2149's mono values; a
// muted DMA leaves the YM-2149 alone.
void with_dma(const mw_t &mw, uint32_t *buffer, const mw_pair_t *pairs, int count)
{
    if (mutes_now().dma) {
        ym_only(mw, buffer, 0, count);
        return;
    }
    for (int i = 0; i < count; i++)
        buffer[i] = frame(mw, pairs[i].left, pairs[i].right, int32_t(buffer[i]));
}

}   // namespace

void mw_mix_prepare(const uint8_t *memory, int count)
{
    if (count > 0)
        mw_dma_render_frames(count, memory);
}

void mw_mix(uint32_t *buffer, const uint8_t *memory, int count)
{
    if (count <= 0)
        return;
    const mw_t &mw = mw_now();
    mw_dma_render_frames(count, memory);
    if (mw.dma.heard)
        with_dma(mw, buffer, mw.dma.pairs, count);
    else
        ym_only(mw, buffer, 0, count);
    mw_dma_consume(count);
    lmc_tone_run(buffer, count, mw.bass, mw.treble, mw.sampling_rate);   // bass and treble
}

}   // namespace vexa
