// Timer arithmetic of the MFP: counts are brought up to date only when they are read or the
// mode changes, and the next event time is computed directly, so nothing runs per cycle.
#include "chips/mfp/mfp_timer.h"

namespace vexa {

// The prescalers in units: MFP ticks per count x units per tick.
const uint32_t mfp_prescale_units[8] = {0,
                                        4 * MFP_UNITS_PER_TICK,
                                        10 * MFP_UNITS_PER_TICK,
                                        16 * MFP_UNITS_PER_TICK,
                                        50 * MFP_UNITS_PER_TICK,
                                        64 * MFP_UNITS_PER_TICK,
                                        100 * MFP_UNITS_PER_TICK,
                                        200 * MFP_UNITS_PER_TICK};

void mfp_timer_clear(mfp_timer_t *t)
{
    t->mode = 0;
    t->prescale = 0;
    t->reload = 256;
    t->count = 256;
    t->period = 0;
    t->rem = 0;
    t->last = 0;
    t->next_event = 0;
}

// Brings count and rem up to time `when`: the counter runs from reload down to 1 and wraps.
void mfp_timer_advance(mfp_timer_t *t, int64_t when)
{
    const int64_t delta = when - t->last;
    if (delta <= 0)
        return;   // a stamp behind the last one (a pass that ran long) counts as that one
    t->last = when;
    if (t->prescale == 0)
        return;   // stopped, or counting events rather than time
    const uint64_t total = t->rem + uint64_t(delta);
    const uint64_t ticks = total / t->prescale;
    t->rem = uint32_t(total % t->prescale);
    int64_t count = int64_t(t->count) - int64_t(ticks % t->reload);
    if (count <= 0)   // less than one reload below: ticks % reload < reload and count >= 1
        count += t->reload;
    t->count = int32_t(count);
}

// The count is brought up to `when` under the old mode and goes on from there in the new
// one: the partial count is dropped, so the next event is a whole number of counts away.
// A stopped timer keeps no partial count.
void mfp_timer_set_mode(mfp_timer_t *t, uint32_t mode, int64_t when)
{
    if (t->mode == mode)
        return;
    mfp_timer_advance(t, when);
    t->rem = 0;
    t->mode = mode;
    t->prescale = mode < MFP_EVENT_COUNT ? mfp_prescale_units[mode] : 0;
    t->period = int64_t(t->reload) * t->prescale;
    if (t->prescale != 0)
        t->next_event = when + int64_t(t->count) * t->prescale;
}

// A running timer keeps its counter and scheduled event: the new value counts from the
// next wrap on.
void mfp_timer_set_data(mfp_timer_t *t, uint32_t value)
{
    t->reload = value ? value : 256;
    if (t->mode == 0)
        t->count = int32_t(t->reload);
    else
        t->period = int64_t(t->prescale) * t->reload;
}

uint32_t mfp_timer_read_count(mfp_timer_t *t, int64_t when)
{
    if (t->mode != 0)
        mfp_timer_advance(t, when);
    return uint32_t(t->count) & 0xFF;
}

// Moves a running timer's time base back by `units`, the length of the pass just ended.
void mfp_timer_rebase(mfp_timer_t *t, int64_t units)
{
    if (t->mode == 0)
        return;
    t->next_event -= units;
    if (t->last >= units) {
        t->last -= units;
    } else {
        mfp_timer_advance(t, units);
        t->last = 0;
    }
    if (t->next_event < 0)
        t->next_event = 0;
}

// Event count mode: one event on the timer's input counts down; true when the count runs
// out (the timer interrupts and reloads).
bool mfp_timer_count_event(mfp_timer_t *t)
{
    if (--t->count > 0)
        return false;
    t->count = int32_t(t->reload);
    return true;
}

}   // namespace vexa
