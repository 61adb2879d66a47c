// Voices a host has silenced. Each chip still runs a muted voice, so that it comes back in
// step, but leaves it out of its output. One setting per machine (the bound chips,
// chips/chip_state.h), kept across chip resets and track changes (it is the host's, not
// the tune's).
#pragma once
#include <cstdint>

namespace vexa {

// YM-2149 channels muted: bit 0 A, bit 1 B, bit 2 C.
uint32_t ym_muted(void);
// Sets the muted YM-2149 channels (bits above 2 are dropped); the output level follows at once.
void ym_mute_set(uint32_t channels);
// Paula voices muted: bit k voice k (bits above 3 are dropped by the setter).
uint32_t paula_muted(void);
void paula_mute_set(uint32_t voices);
// The STE DMA sound muted (the YM-2149 through the MicroWire mixer is not).
bool mw_dma_muted(void);
void mw_dma_mute_set(bool muted);
// A YM-2149 channel's volume register as the tune set it: 0 to 15, 16 for the envelope.
uint32_t ym_channel_volume(int channel);

}   // namespace vexa
