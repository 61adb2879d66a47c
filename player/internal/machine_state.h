// The player's own state of one machine, beside its emulator and its chips: the instance,
// the 68000 memory it allocated, the system counters, the song-end watch and the system
// calls traced. Every unit of the player reaches it through plyr_now().
#pragma once
#include <cstdint>

#include "files/vexa_msg.h"

#include "player/internal/counters.h"
#include "player/internal/song_watch.h"

struct plyr_t;

namespace vexa {

struct stems_t;
// The register dump's watch (player/ym_dump.cpp): the YM-2149's selected register, the last
// value of R0-R15 and what the current pass wrote.
struct ym_dump_t {
    uint32_t *frames;   // the passes' frames, dropped (a mix buffer, VEXAalloc); null when off
    uint8_t select;
    uint8_t reg[16];
    uint16_t written;          // bit n: Rn
    uint32_t written_at[16];   // the cycle of each register's last write in the pass
    uint8_t changes[16];       // how often a register changed its value in the pass
    bool overwritten;
    bool init_r13;   // the init routine wrote R13: the first pass starts the envelope
};

struct plyr_state_t {
    plyr_t *current;         // the machine's instance, null when none
    uint8_t *mem68_block;    // the 68000 memory the instance allocated, released by shutdown...
    uint32_t mem68_room;     // ...and the largest memory it holds room for (it only grows)
    bool save_config;        // the host's PLYR_INIT_SAVE_CONFIG: shutdown writes the file back
    bool counted;            // the instance is among the process's live ones (plyr_init.cpp)
    uint32_t calls_traced;   // the system calls of the track already traced
    clocks_t clocks;
    song_watch_t watch;
    stems_t *stems;   // every voice on its own, null until stems are first turned on
    ym_dump_t dump;
    // The host's zeroed_alloc_hook (plyr_init_t), null when none.
    vexa_alloc_hook zeroed_alloc;
};

// The state of this thread's machine (plyr_machine_bind), or of the default machine.
plyr_state_t &plyr_now();

}   // namespace vexa
