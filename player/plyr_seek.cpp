// Position and length of the current track. A seek runs the passes
// in between exactly as playing does, the chips included, and only drops their frames: the
// chips' generators, filters and sample positions advance with the sound they make, so
// skipping their rendering would leave them elsewhere than playing would.
#include "player/plyr_song.h"

#include "player/internal/plyr_internal.h"

#include "files/vexa_msg.h"

using namespace vexa;

namespace {

// Frames dropped per call of plyr_process: any count gives the same frames after it.
constexpr int DROP_FRAMES = 1024;

uint64_t saturating_mul(uint64_t a, uint64_t b) { return b && a > PLYR_NO_END / b ? PLYR_NO_END : a * b; }

// The current track from its start again, keeping the length the host gave it.
bool restart(plyr_t *p)
{
    const uint64_t frames = p->track_frames;
    const uint32_t passes = p->track_passes;
    if (plyr_play(p, p->cur_track) < 0 || apply_change_track(p) != PLYR_CHANGE)
        return false;
    p->track_frames = p->play_end = frames;
    p->track_passes = passes;
    return true;
}

}   // namespace

uint64_t plyr_ms_frames(uint32_t rate, uint64_t ms)
{
    const uint64_t whole = saturating_mul(ms / 1000u, rate);
    const uint64_t part = ((ms % 1000u) * rate + 999u) / 1000u;
    return whole > PLYR_NO_END - part ? PLYR_NO_END : whole + part;
}

uint64_t plyr_frames_ms(uint32_t rate, uint64_t frames)
{
    if (rate == 0)
        return 0;
    const uint64_t whole = saturating_mul(frames / rate, 1000u);
    const uint64_t part = (frames % rate) * 1000u / rate;
    return whole > PLYR_NO_END - part ? PLYR_NO_END : whole + part;
}

uint64_t plyr_tag_ms(const music_t *m, uint32_t rate)
{
    pass_geometry_t g;
    if (!m || !m->frames)
        return 0;
    if (!m->in_passes || pass_geometry(m, rate, &g) != PASS_FITS)
        return m->time_ms;
    return plyr_frames_ms(rate, pass_span_frames(m, g, m->frames));
}

int plyr_track_length(plyr_t *plyr, uint64_t ms)
{
    if (!plyr || !plyr->cur_music)
        return -1;
    const uint64_t frames = ms == PLYR_NO_END ? PLYR_NO_END : plyr_ms_frames(plyr->sampling_rate, ms);
    plyr->track_frames = frames;
    plyr->track_passes = 0;   // a length in time now
    const uint64_t end = frames == PLYR_NO_END ? PLYR_NO_END : saturating_mul(frames, uint64_t(plyr->repeats_done) + 1);
    plyr->play_end = end > plyr->position ? end : plyr->position;
    return 0;
}

int plyr_set_repeat(plyr_t *plyr, int32_t repeats)
{
    if (!plyr || repeats < PLYR_REPEAT_FOREVER)
        return -1;
    plyr->repeats = repeats;
    return 0;
}

uint64_t plyr_track_end(const plyr_t *plyr)
{
    if (!plyr || !plyr->cur_music || plyr->track_frames == PLYR_NO_END)
        return PLYR_NO_END;
    if (plyr->track_frames == 0)
        return plyr->play_end;   // a track of no frames never repeats
    if (plyr->repeats == PLYR_REPEAT_FOREVER)
        return PLYR_NO_END;
    // A play cut short by a shorter length ends where it is; the plays left follow it.
    const uint32_t left =
        uint32_t(plyr->repeats) > plyr->repeats_done ? uint32_t(plyr->repeats) - plyr->repeats_done : 0;
    const uint64_t rest = saturating_mul(plyr->track_frames, left);
    return plyr->play_end > PLYR_NO_END - rest ? PLYR_NO_END : plyr->play_end + rest;
}

int plyr_seek(plyr_t *plyr, uint64_t to_frame)
{
    if (!plyr || !plyr->cur_music)
        return -1;
    const uint64_t end = plyr_track_end(plyr);
    if (to_frame > end)
        return VEXAerror_add("plyr_seek : frame %llu is past the end of track [%d] (%llu frames)",
                             static_cast<unsigned long long>(to_frame), plyr->cur_track,
                             static_cast<unsigned long long>(end));
    if (to_frame < plyr->position && !restart(plyr))
        return VEXAerror_add("plyr_seek : track [%d] cannot start again", plyr->cur_track);
    uint32_t dropped[DROP_FRAMES];
    while (plyr->position < to_frame) {
        const uint64_t left = to_frame - plyr->position;
        int r = plyr_process(plyr, dropped, int(left < DROP_FRAMES ? left : DROP_FRAMES));
        if (r < 0)
            return -1;
        if (r & (PLYR_CHANGE | PLYR_STOP | PLYR_END))
            break;   // the track ends here; the next call starts the next one
    }
    return plyr->position == to_frame ? 0
                                      : VEXAerror_add("plyr_seek : track [%d] ended before frame %llu", plyr->cur_track,
                                                      static_cast<unsigned long long>(to_frame));
}
