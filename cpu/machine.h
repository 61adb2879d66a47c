// The emulated machine's figures, for the emulator, the chips, the player and their tests,
// benchmarks and fuzz targets alike.
#pragma once
#include <cstdint>

// The clocks of a PAL STE, each chip on its own, every conversion between them exact.
// The 68000 runs at a quarter of the 32,084,988 Hz video crystal: 8,021,247 cycles per
// emulated second, the clock the emulator counts and every chip converts from.
constexpr uint32_t CPU_HZ = 8021247;

// A 50 Hz pass, and not CPU_HZ / 50: a PAL frame is 313 lines of 512 cycles, 160,256
// cycles (50.053 Hz), and a replay timed by the vertical blank was written for that many
// cycles between two calls.
constexpr uint32_t PASS_CYCLES_50HZ = 160256;

// The STE's sound oscillator: 8,010,613 Hz. The DMA sound plays at it divided by 160, 320,
// 640 or 1280 (50,066, 25,033, 12,517 and 6,258 Hz), and the YM-2149 takes a quarter of
// it, 2,002,653 Hz (its tone period p sounds at 2,002,653 / (16 p) Hz).
constexpr uint32_t STE_SOUND_HZ = 8010613;
constexpr uint32_t STE_DMA_DIVIDER = 160;   // the highest DMA rate's divider
constexpr uint32_t STE_YM_HZ = STE_SOUND_HZ / 4;

// The MFP 68901 counts on a crystal of its own, 2,457,600 Hz. Its timers keep time in
// units of 1 / (CPU_HZ x MFP_HZ / g) s, g their greatest common divisor (3): a CPU cycle is
// MFP_UNITS_PER_CYCLE units and an MFP tick MFP_UNITS_PER_TICK, both whole.
constexpr uint32_t MFP_HZ = 2457600;
constexpr uint32_t machine_gcd(uint32_t a, uint32_t b) { return b ? machine_gcd(b, a % b) : a; }
constexpr uint32_t MFP_UNITS_PER_CYCLE = MFP_HZ / machine_gcd(CPU_HZ, MFP_HZ);   // 819,200
constexpr uint32_t MFP_UNITS_PER_TICK = CPU_HZ / machine_gcd(CPU_HZ, MFP_HZ);    // 2,673,749

// A PAL Amiga, for the Paula musics: the 68000 at 7,093,790 Hz (a quarter of 28,375,160
// Hz); a 50 Hz pass is its frame of 313 lines of 227 colour clocks, 142,102 CPU cycles
// (49.92 Hz). Paula's own clock is its unit's (chips/paula.cpp).
constexpr uint32_t AMIGA_CPU_HZ = 7093790;
constexpr uint32_t AMIGA_PASS_CYCLES_50HZ = 313 * 227 * 2;

// What a pass's length is reckoned in: the CPU's clock and its 50 Hz frame.
struct machine_clock_t {
    uint32_t cpu_hz;
    uint32_t pass_50hz;
};
constexpr machine_clock_t MACHINE_STE = {CPU_HZ, PASS_CYCLES_50HZ};
constexpr machine_clock_t MACHINE_AMIGA = {AMIGA_CPU_HZ, AMIGA_PASS_CYCLES_50HZ};

// The 68000 memory a player starts with: 512 KB of RAM (containers and the intro run there;
// SNDH musics get the 4 MB of an STE, VEXA_MEM_STE, and the emulator runs any power of two
// from KORVA_MEM_MIN to KORVA_MEM_MAX), and the bytes past its end that a word or long access
// at its last address reaches (allocated with it, never part of the machine).
constexpr uint32_t MEM68_SIZE = 0x80000;
constexpr uint32_t MEM68_GUARD = 3;

// Frames the mix buffer holds: a pass of a 5 Hz replay at the highest rate, 50,000 Hz, is
// 10,000 frames; two more for a pass whose fraction carried on adds one.
constexpr int MIX_BUFFER_FRAMES = 10002;
