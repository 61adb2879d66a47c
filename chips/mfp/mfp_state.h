// State of the MFP-68901 (chips/mfp/mfp.cpp): the register image, the four timers and the
// interrupt request handed to the CPU. Each machine has its own (chips/internal/chip_set.h).
#pragma once
#include <cstdint>

#include "chips/mfp/mfp_timer.h"
#include "cpu/korva.h"

namespace vexa {

constexpr int MFP_TIMERS = 4;   // A, B, C, D

struct mfp_t {
    uint8_t image[32];
    mfp_timer_t timer[MFP_TIMERS];
    mfp_timer_t *current;   // timer in delay mode with the earliest event, or null
    int64_t current_due;    // the first cycle at or after current's event
    uint32_t running;       // timers in delay mode
    bool a_pending;         // timer A's event count ran out at cycle a_due, not yet delivered
    uint32_t a_due;
    bool gpip7_pending;   // GPIP 7 saw its edge at cycle gpip7_due, not yet delivered
    uint32_t gpip7_due;
    int_request_t request;
};

}   // namespace vexa
