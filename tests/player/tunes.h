// The test tunes of tests/player/asm/ as container musics.
#pragma once
#include "m68k_blob.h"
#include "tests/player/player_fixture.h"

// Each line declares the bytes m68k_<name> and their count m68k_<name>_size, which the functions
// below use.
M68K_BLOB(tune_paula);
M68K_BLOB(tune_ym);
M68K_BLOB(tune_stuck);
M68K_BLOB(tune_replay);
M68K_BLOB(tune_ste);

namespace pfx {

// The hardware flags stay at the default of tune_t, which is Paula. With `frames` 0 the music has
// no length of its own and plays the default 180 seconds.
inline tune_t paula_tune(uint32_t hz = 50, uint32_t frames = 0)
{
    tune_t t{m68k_tune_paula, m68k_tune_paula_size};
    t.replay_hz = hz;
    t.frames = frames;
    return t;
}

inline tune_t ym_tune(uint32_t hz = 50, int32_t hwflags = VEXA_HW_YM)
{
    tune_t t{m68k_tune_ym, m68k_tune_ym_size};
    t.hwflags = hwflags;
    t.replay_hz = hz;
    return t;
}

inline tune_t ste_tune(uint32_t hz = 50)
{
    tune_t t{m68k_tune_ste, m68k_tune_ste_size};
    t.hwflags = VEXA_HW_STE;
    t.replay_hz = hz;
    return t;
}

inline tune_t stuck_tune() { return tune_t{m68k_tune_stuck, m68k_tune_stuck_size}; }

}   // namespace pfx
