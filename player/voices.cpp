// The voices of the chips as a host sees them: which are heard, and the level each is set to.
#include "player/plyr_song.h"

#include "chips/microwire.h"
#include "chips/paula.h"
#include "chips/voice_mute.h"

using namespace vexa;

namespace {

constexpr uint32_t PAULA_DMACONR = 0xFFDFF002;
constexpr uint32_t PAULA_AUD0VOL = 0xFFDFF0A8;   // then every 16 bytes
constexpr uint32_t PAULA_DMA_ON = 0x200;

}   // namespace

int32_t plyr_voice_mask(int32_t mask)
{
    if (mask >= 0) {
        ym_mute_set(~uint32_t(mask) & 7);   // heard at once, even if the tune writes nothing
        mw_dma_mute_set(!((mask >> 3) & 1));
        paula_mute_set((~uint32_t(mask) >> 4) & 0xF);
    }
    return int32_t((~ym_muted() & 7) | uint32_t(!mw_dma_muted()) << 3 | (~paula_muted() & 0xF) << 4);
}

void plyr_voice_levels(uint8_t levels[PLYR_VOICES])
{
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t r = ym_channel_volume(ch);
        levels[ch] = uint8_t(r & 0x10 ? 15 : r & 0x0F);
    }
    levels[3] = mw_dma_playing() ? 15 : 0;
    // Paula's register image, read as the CPU reads it (no side effect for these words).
    const uint32_t dma = paula_io.r_word(PAULA_DMACONR, 0);
    for (int k = 0; k < 4; ++k) {
        const uint32_t vol = paula_io.r_word(PAULA_AUD0VOL + 16u * uint32_t(k), 0) & 0x7F;
        const bool on = (dma & PAULA_DMA_ON) && (dma & (1u << k));
        levels[4 + k] = uint8_t(on ? (vol > 64 ? 64 : vol) * 15 / 64 : 0);
    }
}
