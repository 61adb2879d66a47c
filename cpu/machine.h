// The emulated machine's figures, for the emulator, the chips, the player and their tests,
// benchmarks and fuzz targets alike.
#pragma once
#include <cstdint>

// The 68000's clock as the emulator counts it: cycles per emulated second. The real machines
// run a little faster (8.0212 MHz in a PAL ST); every rate is worked out against this one.
constexpr uint32_t CPU_HZ = 8000000;

// A 50 Hz pass, and not CPU_HZ / 50 = 160,000: a PAL ST's frame is 313 lines of 512 cycles,
// 160,256 cycles (its 50.05 Hz at its 8.0212 MHz clock), and a replay timed by the vertical
// blank was written for that many cycles between two calls. A multiple of 32, the YM-2149's
// step.
constexpr uint32_t PASS_CYCLES_50HZ = 160256;

// The 68000 memory a player starts with: 512 KB of RAM (containers and the intro run there;
// SNDH musics get the 4 MB of an STE, VEXA_MEM_STE, and the emulator runs any power of two
// from KORVA_MEM_MIN to KORVA_MEM_MAX), and the bytes past its end that a word or long access
// at its last address reaches (allocated with it, never part of the machine).
constexpr uint32_t MEM68_SIZE = 0x80000;
constexpr uint32_t MEM68_GUARD = 3;

// Frames the mix buffer holds: a pass of a 5 Hz replay at the highest rate, 50,000 Hz, is
// 10,000 frames; two more for a pass whose fraction carried on adds one.
constexpr int MIX_BUFFER_FRAMES = 10002;
