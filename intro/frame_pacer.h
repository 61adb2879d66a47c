// Paces the frame loop where the display's vertical sync does not (a virtual display, some
// drivers): after a frame whose drawing and buffer swap took less than most of a refresh
// period, it waits out the rest of the period, so that frames come at the display's rate
// instead of as fast as the processor allows. Where the swap waits for the display, it adds
// nothing. Every drawn frame still advances the animation one step: only the rate changes.
#pragma once
#include <cstdint>

struct frame_pacer_t {
    uint64_t ticks_per_second;   // of SDL's performance counter
    uint64_t period;             // ticks of one refresh
    uint64_t frame_start;        // when the frame being drawn began
    uint64_t next_start;         // when the next frame may begin; 0 while unpaced
};

// refresh_hz of the display, 0 (or less) when unknown: then 60 Hz.
void pacer_start(frame_pacer_t &pacer, int refresh_hz);
// Around one frame: before drawing, and after the buffer swap (which may wait).
void pacer_frame_begin(frame_pacer_t &pacer);
void pacer_frame_end(frame_pacer_t &pacer);
