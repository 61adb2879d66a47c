// Amiga Paula: the four audio DMA voices, emulated a block at a time. Register writes only
// change the register image and the control registers (and start voices); paula_mix then
// renders a whole block from the registers as they stand. Integer-only, 19.13 positions. One
// chip per machine: the calls act on the bound chips (chips/chip_state.h).
#pragma once
#include <cstdint>

#include "chips/chip.h"
#include "cpu/korva.h"

namespace vexa {

// "AMIGA Paula", 0xFFDFF000-0xFFDFF0DF; the chip decodes the low 8 bits of every address.
extern io_plugin_t paula_io;

// Resets the chip and, when no rate was ever set, sets 44100 Hz. Always 0.
int paula_init(void);
// Clears the register image and voices; DMACON 0x0200, INTENA 0x4000. Keeps the rate. Always 0.
int paula_reset(void);
// 0 queries the current rate; otherwise clamps to 6000..50000 Hz, sets and returns it.
uint32_t paula_sampling_rate(uint32_t rate);
// Renders `count` stereo frames (voices 0 and 3 left, 1 and 2 right) into `buffer`, replacing its
// contents. `memory` is the 68000 memory: 512 KB plus the 3 guard bytes that follow it.
// A count of 0 or less, or no buffer, does nothing; no memory gives silence.
void paula_mix(uint32_t *buffer, const uint8_t *memory, int count);

}   // namespace vexa
