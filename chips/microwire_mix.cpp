// Rendering of a pass: the DMA samples and the YM-2149's mono values of the mix buffer
// combined through the LMC1992 gains into stereo mix frames.
#include "chips/microwire.h"
#include "chips/microwire_state.h"

bool mw_dma_heard = true;

namespace {

constexpr uint32_t BASE_RATE = 50066;  // mode 3; modes 2, 1, 0 halve it in turn

// One side: input mixer sum at 1/1024, then the LMC1992 volume at 1/2^24; low 16 bits.
uint32_t side(int32_t sample, int32_t y, int32_t volume)
{
    int64_t v = (int64_t(sample) * (mw_dma_heard ? mw.dma_gain : 0) + int64_t(y) * mw.ym_gain) >> 10;
    return uint32_t((v * volume) >> 24) & 0xFFFF;
}

uint32_t frame(int32_t left, int32_t right, int32_t y)
{
    return side(right, y, mw.gain_right) << 16 | side(left, y, mw.gain_left);
}

// Frames without DMA sound: both sides alike unless the mixer sets them apart, which
// halves the work of the usual case.
void ym_only(uint32_t *buffer, int from, int count)
{
    if (mw.gain_left != mw.gain_right) {
        for (int i = from; i < count; i++)
            buffer[i] = frame(0, 0, int32_t(buffer[i]));
        return;
    }
    for (int i = from; i < count; i++)
        buffer[i] = side(0, int32_t(buffer[i]), mw.gain_left) * 0x10001u;
}

struct dma_frame_t {
    uint64_t start, end;  // address x 2^MW_FRAC_BITS
    uint64_t step;        // bytes per output frame, same scale
    bool loop, mono;
};

dma_frame_t read_frame_registers(void)
{
    uint32_t mode = mw.image[MW_MODE];
    bool mono = mode & MW_MONO;
    // Until a rate is set the chip plays at the default output rate.
    uint32_t out_rate = mw.sampling_rate ? mw.sampling_rate : 44100;
    // Bytes per output frame: one per sample in mono, a pair in stereo, at the base rate
    // halved (3 - mode) times; the halving is kept in the fraction, not rounded away.
    const uint64_t bytes = (uint64_t(BASE_RATE) << (MW_FRAC_BITS + (mono ? 0 : 1))) >> (3 - (mode & 3));
    return {uint64_t(mw_frame_address(MW_START)) << MW_FRAC_BITS,
            uint64_t(mw_frame_address(MW_END)) << MW_FRAC_BITS,
            bytes / out_rate, bool(mw.image[MW_CONTROL] & MW_LOOP), mono};
}

// Sample addresses wrap like the processor's RAM accesses.
int8_t sample_at(const uint8_t *memory, uint32_t addr)
{
    return int8_t(memory[addr & KORVA_MEMMASK]);
}

// Wraps to the frame start when the counter has passed the end; false when playback ends.
bool frame_goes_on(const dma_frame_t &f)
{
    if (mw.counter < mw.end)
        return true;
    if (!f.loop)
        return false;
    mw.counter = mw.counter - mw.end + f.start;
    mw.end = f.end;
    return true;
}

// Renders frames from the DMA until the block or the sound ends; returns the frames done.
int render_dma(uint32_t *buffer, const uint8_t *memory, int count, const dma_frame_t &f)
{
    int i = 0;
    bool playing = frame_goes_on(f);
    while (playing && i < count) {
        uint32_t a = uint32_t(mw.counter >> MW_FRAC_BITS);
        int32_t y = int32_t(buffer[i]);
        if (f.mono) {
            int32_t s = sample_at(memory, a);
            buffer[i] = frame(s, s, y);
        } else {
            a &= ~1u;
            buffer[i] = frame(sample_at(memory, a), sample_at(memory, a + 1), y);
        }
        i++;
        mw.counter += f.step;
        playing = frame_goes_on(f);
    }
    if (!playing) {
        mw.image[MW_CONTROL] &= ~MW_PLAY;
        mw.counter = f.start;
        mw.end = f.end;
    }
    return i;
}

} // namespace

void mw_mix(uint32_t *buffer, const uint8_t *memory, int count)
{
    if (count <= 0)
        return;
    int done = 0;
    if (mw.image[MW_CONTROL] & MW_PLAY)
        done = render_dma(buffer, memory, count, read_frame_registers());
    ym_only(buffer, done, count);
}
