// The player's own state of one machine, beside its emulator and its chips: the instance,
// the 68000 memory it allocated, the system counters, the song-end watch and the system
// calls traced. Every unit of the player reaches it through plyr_now().
#pragma once
#include <cstdint>

#include "player/internal/counters.h"
#include "player/internal/song_watch.h"

struct plyr_t;

namespace vexa {

struct stems_t;

struct plyr_state_t {
    plyr_t *current;         // the machine's instance, null when none
    uint8_t *mem68_block;    // the 68000 memory the instance allocated, released by shutdown...
    uint32_t mem68_room;     // ...and the largest memory it holds room for (it only grows)
    bool keep_config;        // the host's PLYR_INIT_KEEP_CONFIG: shutdown leaves the file alone
    bool counted;            // the instance is among the process's live ones (plyr_init.cpp)
    uint32_t calls_traced;   // the system calls of the track already traced
    clocks_t clocks;
    song_watch_t watch;
    stems_t *stems;   // every voice on its own, null until stems are first turned on
};

// The state of this thread's machine (plyr_machine_bind), or of the default machine.
plyr_state_t &plyr_now();

}   // namespace vexa
