// The stems' side of the player (player/plyr_stems.h): the chips each voice has of its own,
// what the pass loop and the bus hand them, and the pass of stems they make.
#pragma once
#include <cstdint>

#include "cpu/korva.h"

struct plyr_t;

namespace vexa {

struct stems_t;

// Releases the machine's stems (plyr_shutdown).
void stems_free(void);
// Turns the machine's stems on or off as plyr_stems_enable does (never allocating them);
// returns whether they were on. For work that needs no stems (the song-end search).
bool stems_set_enabled(bool on);
// A track of these hardware flags is being put on the bus: its stems start afresh from the
// machine's chips, when stems are on.
void stems_plug(int32_t hwflags);
// The plug-in to put on the bus for `io`: the YM-2149's own, or one that also hands every
// write to the stems' chips.
const io_plugin_t *stems_io(const io_plugin_t *io);
// The output rate set for the machine's chips: the stems' chips follow.
void stems_set_rate(uint32_t rate);
// The pass just run, into every stem: before the machine's chips mix it (their DMA sound
// and Paula states are the stems' too).
void stems_mix(const plyr_t *p, uint32_t cycles);
// The mix frames [pos, pos + count) of the mix buffer are being handed out: their stems go
// to the host's buffers of plyr_process_stems, if any.
void stems_take(const uint32_t *pos, int count);

}   // namespace vexa
