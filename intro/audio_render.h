// Fills a sample buffer from the player the way the sound device's refills do it: one frame
// per call, and at the end of the track back to track 1, so that the music never stops.
#pragma once
#include <cstdint>

struct plyr_t;

// count mix frames (low 16 bits left, high 16 bits right). At a loop point every frame of
// the track's last pass comes first, then track 1 from its first frame. A frame the player
// cannot make, even after a restart, is silence.
void audio_render(plyr_t *player, uint32_t *frames, int count);
