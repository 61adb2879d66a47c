// LMC1992 bass and treble: two first-order shelving filters on the STE's stereo output
// (DMA sound and YM-2149 after the input mixer), in fixed point at the output rate. Bass
// shelves below about 118 Hz, treble above about 8.4 kHz, -12 to +12 dB in 2 dB steps; at
// the turnover the response is half the shelf's gain in dB. Each machine has its own tone
// stage (chips/internal/chip_set.h): the sections made for its output rate and the filters'
// memories.
#pragma once
#include <cstdint>

namespace vexa {

constexpr uint32_t LMC_TONE_STEPS = 13;   // settings 0 to 12: -12 dB to +12 dB
constexpr uint32_t LMC_TONE_FLAT = 6;     // 0 dB
constexpr double LMC_BASS_HZ = 118.0, LMC_TREBLE_HZ = 8400.0;

enum { LMC_BASS, LMC_TREBLE, LMC_SHELVES };

// A first-order section y = b0 x + b1 x' - a1 y', coefficients x 2^28.
struct lmc_section_t {
    int32_t b0, b1, a1;
};
struct lmc_memory_t {
    int32_t x1, y1;   // the last input and output, x 2^8
};

struct lmc_tone_t {
    uint32_t rate;   // the rate the sections were made for, 0 before the first
    lmc_section_t section[LMC_SHELVES][LMC_TONE_STEPS];
    lmc_memory_t memory[2][LMC_SHELVES];   // per side
    bool running;                          // false while flat: the memories start afresh
};

// Runs `count` stereo frames (left in bits 0-15, right in 16-31, signed) in place through
// the bass and treble settings (0 to 12; larger counts as 12) at `rate` Hz (0: 44100).
// With both flat the frames stay exactly as they are. Runs the bound machine's tone stage.
void lmc_tone_run(uint32_t *frames, int count, uint32_t bass, uint32_t treble, uint32_t rate);

// The analog response the filters follow: gain (as a factor) at `hz` of a bass or treble
// shelf of `db` dB.
double lmc_tone_shelf(bool treble, double db, double hz);

}   // namespace vexa
