// Voices a host has silenced. Each chip still runs a muted voice, so that it comes back in
// step, but leaves it out of its output. One setting per process, kept across chip resets
// and track changes (it is the host's, not the tune's).
#pragma once
#include <cstdint>

namespace vexa {

// YM-2149 channels muted: bit 0 A, bit 1 B, bit 2 C. Set it through ym_mute_set.
extern uint32_t ym_muted;
// Paula voices muted: bit k voice k.
extern uint32_t paula_muted;
// The STE DMA sound muted (the YM-2149 through the MicroWire mixer is not).
extern bool mw_dma_muted;

// Sets the muted YM-2149 channels; the output level follows at once.
void ym_mute_set(uint32_t channels);
// A YM-2149 channel's volume register as the tune set it: 0 to 15, 16 for the envelope.
uint32_t ym_channel_volume(int channel);

}   // namespace vexa
