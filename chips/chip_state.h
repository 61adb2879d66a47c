// The chips of one machine: every chip's registers and generators, the mix buffer and
// the muted voices. Each thread plays through its bound chips (chips_bind): at first the
// process's default ones, which the plyr_ interface and the intro use. Chips are used by
// one thread at a time.
#pragma once
#include <cstdint>

namespace vexa {

struct chips_t;

// A new set of chips in their power-on state (as at process start); null when out of memory.
chips_t *chips_new(void);
// Frees a set from chips_new; null and the default set are left alone. A thread that frees
// the set it is bound to is bound to the default set again.
void chips_free(chips_t *chips);
// Makes `chips` this thread's chips, or the default ones when null; returns the ones it
// replaces (the default set's address when those were bound), to be bound back later.
chips_t *chips_bind(chips_t *chips);

// A set that plays one voice of another set alone (the player's stems). chips_voice_start
// gives `voice` the YM-2149 of `from` (its rate and clock; no watcher of its changes) and its
// LMC1992 tone stage, with these voices muted (bits as chips/voice_mute.h counts them).
// chips_voice_follow hands it the DMA sound's and Paula's states of `from`, which do not
// depend on what is muted: called before `from` mixes a pass, the voice mixes it alike.
void chips_voice_start(chips_t *voice, const chips_t *from, uint32_t ym_muted, uint32_t paula_muted, bool dma_muted);
void chips_voice_follow(chips_t *voice, const chips_t *from);

}   // namespace vexa
