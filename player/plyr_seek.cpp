// Position and length of the current track. A seek runs the passes
// in between exactly as playing does, the chips included, and only drops their frames: the
// chips' generators, filters and sample positions advance with the sound they make, so
// skipping their rendering would leave them elsewhere than playing would.
#include "player/plyr_song.h"

#include "files/vexa_msg.h"

using namespace vexa;

namespace {

// Frames dropped per call of plyr_process: any count gives the same frames after it.
constexpr int DROP_FRAMES = 1024;

// The current track from its start again, keeping the length the host gave it.
bool restart(plyr_t *p)
{
    const uint32_t passes = p->track_passes;
    if (plyr_play(p, p->cur_track) < 0 || apply_change_track(p) != PLYR_CHANGE)
        return false;
    p->track_passes = passes;
    return true;
}

}   // namespace

int plyr_track_length(plyr_t *plyr, uint32_t ms)
{
    if (!plyr || !plyr->cur_music)
        return -1;
    const uint64_t hz = plyr->cur_music->replay_hz;
    const uint64_t passes = ms == UINT32_MAX ? UINT32_MAX : (uint64_t(ms) * hz + 999) / 1000;
    plyr->track_passes = uint32_t(passes < UINT32_MAX ? passes : UINT32_MAX);
    return 0;
}

int plyr_seek(plyr_t *plyr, uint64_t *at_frame, uint64_t to_frame)
{
    if (!plyr || !plyr->cur_music || !at_frame)
        return -1;
    if (to_frame < *at_frame) {
        if (!restart(plyr))
            return VEXAerror_add("plyr_seek : track [%d] cannot start again", plyr->cur_track);
        *at_frame = 0;
    }
    uint32_t dropped[DROP_FRAMES];
    while (*at_frame < to_frame) {
        const uint64_t left = to_frame - *at_frame;
        const int n = int(left < DROP_FRAMES ? left : DROP_FRAMES);
        int r = plyr_process(plyr, dropped, n);
        if (r < 0)
            return -1;
        if (r & (PLYR_CHANGE | PLYR_STOP))
            break;   // no frames: the track had ended
        *at_frame += uint64_t(n);
        if (r & PLYR_END)
            break;   // the track ends here; the next call starts the next one
    }
    return 0;
}
