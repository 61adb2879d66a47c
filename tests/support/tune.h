// A fixture tune on the bare machine, the way the player's track change sets it up but
// without the player: the ST's chips on the bus (and the STE sound for STE tunes), the
// tune's code at LOAD, its init routine run with D0 = 1, then its play routine pass after
// pass, rendered by the chips into the mix buffer.
#pragma once
#include <cstdint>
#include <vector>

#include "cpu/machine.h"

// A SNDH fixture's first music as the machine needs it.
struct support_tune_t {
    std::vector<uint8_t> data;
    uint32_t hz = 50;
    uint32_t passes = 0;   // its length in passes; 0 when the file gives none
    int32_t hwflags = 0;
};

constexpr uint32_t SUPPORT_TUNE_LOAD = 0x10000;

// Loads sndh/<name> from the fixtures; false when it is absent or does not load.
bool support_tune_load(const char *name, support_tune_t *t);
// Cycles per pass of a replay rate, as the player works them out.
uint32_t support_pass_cycles(uint32_t hz);
// Starts the chips once: the YM-2149, the MFP and the STE sound at `rate`.
void support_chips_init(uint32_t rate);
// The machine on `memory` (MEM68_SIZE + MEM68_GUARD bytes) with the tune placed and its
// init routine run; the play routine is next. Returns the init run's KORVA_run_frame code.
int support_tune_start(const support_tune_t &t, uint8_t *memory);
// Runs one pass of the play routine and renders the YM-2149's values for it into the mix
// buffer (signed mono values); returns their number.
int support_tune_pass(uint32_t cycles);
// The mono values of the last pass as stereo mix frames: through the STE sound for STE
// tunes, else spread to both sides.
void support_tune_stereo(const support_tune_t &t, int n);
// Takes the chips off the bus and the memory away from the emulator.
void support_tune_stop(void);
