#include "intro/audio_render.h"

#include "player/plyr.h"

using namespace vexa;

namespace {

// One frame. The end bit comes with the track's last frame: the restart asks for track 1,
// which the player starts at the next call, in a call that writes no frame while a music
// plays; so a change asks once more. A failing player (-1) is restarted and asked once more
// too.
void render_frame(plyr_t *player, uint32_t *frame)
{
    for (int tries = 0; tries < 2; tries++) {
        const bool playing = player && player->cur_music;
        const int status = plyr_process(player, frame, 1);
        if (status < 0 || (status & PLYR_END))
            plyr_restart(player);
        if (status >= 0 && (!(status & PLYR_CHANGE) || !playing))
            return;
    }
    *frame = 0;
}

}   // namespace

void audio_render(plyr_t *player, uint32_t *frames, int count)
{
    for (int i = 0; i < count; i++)
        render_frame(player, frames + i);
}
