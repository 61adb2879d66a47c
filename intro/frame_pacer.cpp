#include "intro/frame_pacer.h"

#include <SDL2/SDL.h>

namespace {

constexpr int DEFAULT_REFRESH_HZ = 60;

// A frame that took at least this share of a period was held up by the display's sync (or
// is too slow to need pacing).
constexpr uint64_t PACED_NUM = 3, PACED_DEN = 4;

}   // namespace

void pacer_start(frame_pacer_t &pacer, int refresh_hz)
{
    pacer.ticks_per_second = SDL_GetPerformanceFrequency();
    pacer.period = pacer.ticks_per_second / uint64_t(refresh_hz > 0 ? refresh_hz : DEFAULT_REFRESH_HZ);
    pacer.frame_start = SDL_GetPerformanceCounter();
    pacer.next_start = 0;
}

void pacer_frame_begin(frame_pacer_t &pacer) { pacer.frame_start = SDL_GetPerformanceCounter(); }

// The next start steps by whole periods from the last one, so that a wait cut to whole
// milliseconds does not add up to a slower rate; a frame late by more than a period starts
// the steps anew.
void pacer_frame_end(frame_pacer_t &pacer)
{
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now - pacer.frame_start >= pacer.period * PACED_NUM / PACED_DEN) {
        pacer.next_start = 0;
        return;
    }
    uint64_t next = pacer.next_start ? pacer.next_start + pacer.period : pacer.frame_start + pacer.period;
    if (next <= now || next > now + pacer.period)
        next = pacer.frame_start + pacer.period > now ? pacer.frame_start + pacer.period : now;
    pacer.next_start = next;
    const uint64_t ms = (next - now) * 1000 / pacer.ticks_per_second;
    if (ms > 0)
        SDL_Delay(Uint32(ms));
}
