// The chips of one machine: every chip's registers and generators, the mix buffer and
// the muted voices. Each thread plays through its bound chips (chips_bind): at first the
// process's default ones, which the plyr_ interface and the intro use. Chips are used by
// one thread at a time.
#pragma once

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

}   // namespace vexa
