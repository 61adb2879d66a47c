// The chips of one machine in one record, and this thread's bound set (chips_bind). Each
// chip reaches its own part through its accessor; a function takes the reference once at
// its top (`ym_t &ym = ym_now();`), so that its loops keep it in a register rather than
// read the thread's pointer again.
//
// Every part starts as all zero bytes: chips_new clears a new set, and the process's
// default set lies in zeroed storage, so both start exactly alike.
#pragma once
#include <cstdint>

#include "chips/chip_state.h"
#include "chips/mfp/mfp_state.h"
#include "chips/microwire/lmc_tone.h"
#include "chips/microwire/microwire_state.h"
#include "chips/paula/paula_state.h"
#include "chips/shifter/shifter_state.h"
#include "chips/ym2149/ym_state.h"
#include "cpu/machine.h"

namespace vexa {

// The voices the host has silenced (chips/voice_mute.h); no chip reset touches them.
struct voice_mutes_t {
    uint32_t ym;      // bit c: YM-2149 channel c
    uint32_t paula;   // bit k: Paula voice k
    bool dma;         // the STE DMA sound
};

struct chips_t {
    ym_t ym;
    mw_t mw;
    lmc_tone_t tone;
    mfp_t mfp;
    paula_t paula;
    shifter_t shifter;
    voice_mutes_t muted;
    uint32_t mix_buffer[MIX_BUFFER_FRAMES];
};

// This thread's chips: the default set until chips_bind binds another. constinit: no
// initialisation at run time, so no access goes through a wrapper call.
extern thread_local constinit chips_t *chips_current;

inline chips_t &chips_now(void) { return *chips_current; }
inline ym_t &ym_now(void) { return chips_current->ym; }
inline mw_t &mw_now(void) { return chips_current->mw; }
inline lmc_tone_t &lmc_tone_now(void) { return chips_current->tone; }
inline mfp_t &mfp_now(void) { return chips_current->mfp; }
inline paula_t &paula_now(void) { return chips_current->paula; }
inline shifter_t &shifter_now(void) { return chips_current->shifter; }
inline voice_mutes_t &mutes_now(void) { return chips_current->muted; }

}   // namespace vexa
