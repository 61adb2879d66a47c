#include "intro/audio_render.h"

#include "player/plyr.h"

// -1 (no music) has every bit set, so a failing player is asked to restart on every frame.
void audio_render(plyr_t *player, uint32_t *frames, int count) {
    for (int i = 0; i < count; i++) {
        if (plyr_process(player, frames + i, 1) & PLYR_END) {
            plyr_restart(player);
            plyr_process(player, frames + i, 1);
        }
    }
}
