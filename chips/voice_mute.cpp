// The host's voice mutes, the bound machine's: the settings the chips read while they mix,
// and the YM-2149's change, which the output level must follow at once (a tune need not
// write its registers again).
#include "chips/voice_mute.h"

#include "chips/internal/chip_set.h"
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_steps.h"

namespace vexa {

uint32_t ym_muted(void) { return mutes_now().ym; }
uint32_t paula_muted(void) { return mutes_now().paula; }
bool mw_dma_muted(void) { return mutes_now().dma; }

void ym_mute_set(uint32_t channels)
{
    ym_t &ym = ym_now();
    mutes_now().ym = channels & 7;
    if (ym.rate == 0)
        return;   // before ym_init: the first reset sets the mixing up
    ym_mixing_update_at(ym, ym.now);
    ym_set_level(ym, ym.now, ym_level_now(ym));
}

void paula_mute_set(uint32_t voices) { mutes_now().paula = voices & 0xF; }
void mw_dma_mute_set(bool muted) { mutes_now().dma = muted; }

uint32_t ym_channel_volume(int channel) { return channel >= 0 && channel < 3 ? ym_now().reg[8 + channel] & 0x1Fu : 0; }

}   // namespace vexa
