// The system counters of the emulated STE, advanced with the passes of the music so that
// drivers that time themselves by them, or wait for them to change, see time go by.
#pragma once
#include <cstdint>

#include "files/vexafile.h"

namespace vexa {

constexpr uint32_t VBCLOCK_ADDR = 0x462;   // _vbclock: vertical blanks the system served
constexpr uint32_t FRCLOCK_ADDR = 0x466;   // _frclock: every vertical blank
constexpr uint32_t HZ200_ADDR = 0x4BA;     // _hz_200: 200 Hz ticks

// The counters' state of one machine (kept in its player state).
constexpr int COUNTERS = 2;   // the vertical blank and the system timer
struct clocks_t {
    bool on;
    bool timed;
    uint32_t replay_hz;
    uint32_t rem[COUNTERS];    // untimed: r-ths of a count carried to the next pass
    int64_t next[COUNTERS];    // timed: cycle of the next count, from the run's start
    uint32_t frac[COUNTERS];   // timed: den-ths of a cycle carried to the next count
};

// Atari musics (YM-2149 or STE sound, not Paula) run on the timed 68000: instructions take
// their cycles and interrupts come when they are due.
bool counters_timed(int32_t hwflags);

// Starts the counters of a music at 0 (its memory has just been cleared). Only Atari
// musics (YM-2149 or STE sound) get them: other machines may use those addresses. On the
// timed 68000 they advance at their own cycle positions, inside the routines too (they
// are the emulator's clock source); otherwise by whole passes (counters_pass).
void counters_start(const music_t *m);
// One pass of the music is about to run: untimed, the vertical-blank counters go on by
// the 50 Hz blanks and _hz_200 by the 200 Hz ticks that fall into the pass, taking it as
// 1 / replay rate long (so a 50 Hz replay adds 1 and 4 to them every pass).
void counters_pass(uint8_t *mem);

}   // namespace vexa
