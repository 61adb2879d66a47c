// One MFP timer in delay mode. Time is kept in units from the start of the current pass:
// a CPU cycle is MFP_UNITS_PER_CYCLE units and a tick of the MFP's own crystal
// MFP_UNITS_PER_TICK (cpu/machine.h), so both clocks count whole units.
#pragma once
#include <cstdint>

#include "cpu/machine.h"

namespace vexa {

constexpr uint32_t MFP_EVENT_COUNT = 8;   // control value of event count mode

struct mfp_timer_t {
    // fixed
    uint32_t channel_offset;   // interrupt channel x 4, added to the vector base
    uint32_t level;            // interrupt priority level
    uint32_t bit;              // bit in the enable and mask registers of its bank
    uint32_t bank;             // 0: IERA/IMRA (timers A, B), 1: IERB/IMRB (timers C, D)
    // running state
    uint32_t mode;        // 0 stopped, 1-7 delay mode, 8 event count
    uint32_t prescale;    // units per count, 0 when stopped or counting events
    uint32_t reload;      // data register value, 1-256
    int32_t count;        // current counter, 1-256
    int64_t period;       // prescale x reload: units between two events
    uint32_t rem;         // units gathered toward the next count, below prescale
    int64_t last;         // time up to which count and rem are brought
    int64_t next_event;   // time of the next event
};

// Units per count for each 3-bit mode; 0 stops the timer.
extern const uint32_t mfp_prescale_units[8];

void mfp_timer_clear(mfp_timer_t *t);   // stopped, reload and count 256; fixed fields kept
void mfp_timer_advance(mfp_timer_t *t, int64_t when);
void mfp_timer_set_mode(mfp_timer_t *t, uint32_t mode, int64_t when);
void mfp_timer_set_data(mfp_timer_t *t, uint32_t value);
uint32_t mfp_timer_read_count(mfp_timer_t *t, int64_t when);
void mfp_timer_rebase(mfp_timer_t *t, int64_t units);
bool mfp_timer_count_event(mfp_timer_t *t);

}   // namespace vexa
