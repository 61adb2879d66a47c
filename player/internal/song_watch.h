// The song-end search's view of the machine: the chips' register writes seen on the bus (a
// shadow of the registers and a hash of each pass's writes) and the state of the machine
// hashed or copied without the system's own counters.
#pragma once
#include <cstdint>

namespace vexa {

// What the watch keeps of one machine (in its player state).
struct song_watch_t {
    bool watching;
    uint8_t ym_select;          // the YM-2149's selected register
    bool touched[256];          // I/O pages written since the watch started
    uint64_t writes;            // hash of the writes since the last pass
    uint8_t shadow[256][256];   // [page][offset]: the last byte written
};

// Puts the watch between the CPU and the chips' write handlers (after the bus was built
// for the track) and clears the shadow; song_watch_stop puts the handlers back.
void song_watch_start();
void song_watch_stop();
// The hash of the writes since the last call, and starts a new one.
uint64_t song_watch_pass_writes();

// A 64-bit hash of the CPU's registers, the chips' shadow registers and the memory blocks
// listed (64-byte blocks by index), the system counters left out.
constexpr uint32_t SONG_BLOCK = 64;
uint64_t song_state_hash(const uint32_t *blocks, uint32_t count);
// The whole state's size in bytes, a copy of it into `to`, and whether it equals such a copy;
// song_state_mark_differing sets marks[b] for each memory block b that differs from it.
uint32_t song_state_size();
uint32_t song_state_blocks();   // memory blocks in the machine
void song_state_copy(uint8_t *to);
bool song_state_equal(const uint8_t *copy);
void song_state_mark_differing(const uint8_t *copy, uint8_t *marks);

}   // namespace vexa
