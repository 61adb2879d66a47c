// Fills a sample buffer from the player the way the sound device's refills do it: one frame
// per call, and at the end of the track straight back to track 1 within the same frame.
#pragma once
#include <cstdint>

struct plyr_t;

// count mix frames (low 16 bits left, high 16 bits right). The frame at a loop point keeps
// the value it had: the call after the restart only starts track 1 and writes nothing.
void audio_render(plyr_t *player, uint32_t *frames, int count);
