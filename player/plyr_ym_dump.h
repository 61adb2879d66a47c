// The YM-2149 registers a track leaves pass by pass, for writing a register dump of any
// Atari tune: what the chip holds at each pass's end, and whether the pass wrote a register
// more than once with another value (timer effects, samples), which a dump cannot hold.
#pragma once
#include <cstdint>

#include "player/plyr.h"

struct plyr_ym_pass_t {
    uint8_t reg[14];    // R0-R13 at the pass's end, masked to the chip's bits
    bool r13_written;   // the pass wrote R13 (which restarts the envelope)
    bool overwritten;   // a register got a second, different value within the pass (R13: any second write)
    bool dma_sound;     // the STE's DMA sound was playing at the pass's end (a dump holds none)
};

// Starts `track` (1-based, 0: the disk's default) with its register writes watched from the
// machine's reset on, so that the first pass holds what the init routine left: 0, or -1
// after a message when the track cannot start (or no buffer can be had).
int plyr_ym_dump_start(plyr_t *plyr, int track);
// Runs the next pass (its frames are dropped) and fills `out`: 0, or -1 when the player
// fails or the track stops.
int plyr_ym_dump_pass(plyr_t *plyr, plyr_ym_pass_t *out);
// Ends the watch and releases its buffer; the track plays on as it was.
void plyr_ym_dump_stop(plyr_t *plyr);
