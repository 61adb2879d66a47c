// Sample generation: frames handed out from the current pass, a new pass run on the 68000
// and rendered by the chips whenever the previous one is used up.
#include "chips/mixer.h"
#include "player/internal/counters.h"
#include "player/internal/plyr_internal.h"
#include "player/internal/stems.h"
#include "player/internal/sysarea_tos.h"

#include <algorithm>

using namespace vexa;

namespace {

bool any_sound(const uint32_t *frames, int n)
{
    for (int i = 0; i < n; ++i)
        if (frames[i] != 0)
            return true;
    return false;
}

// The pass count at which the play under way ends, for a length given in passes (0: none).
uint64_t last_pass_of_play(const plyr_t *p) { return uint64_t(p->track_passes) * (uint64_t(p->repeats_done) + 1); }

// The last pass of a play whose length is given in passes: the play ends with it, to the
// frame, whatever the estimate made at the track's start.
void end_with_pass(plyr_t *p, int n)
{
    if (!p->track_passes || p->pass_count != last_pass_of_play(p))
        return;
    p->play_end = p->position + uint64_t(n);
    if (p->repeats_done == 0)
        p->track_frames = p->play_end;
}

// A play whose length is given in passes goes on to its last pass even when the estimate of
// its end falls short.
bool before_last_pass(const plyr_t *p) { return p->pass_count < last_pass_of_play(p); }

// Runs the replay's play routine for one pass and renders it into the mix buffer; the
// number of frames made.
int run_pass(plyr_t *p)
{
    counters_pass(p->mem68);
    const uint32_t cycles = pass_next_cycles(p);
    plyr_run_report(p, KORVA_run_frame(cycles));
    sysarea_tos_trace(p->mem68);
    uint32_t *q = mix_buffer_get();
    stems_mix(p, cycles);
    const int n = plyr_chips_mix(p, q, cycles);
    ++p->pass_count;
    end_with_pass(p, n);
    if (!p->sound_heard)
        p->sound_heard = any_sound(q, n);
    p->mix_pos = q;
    return n;
}

// The play under way has reached its end: the next play begins when the repeat count lets
// it (a track of no frames never repeats), else the track is over.
bool play_on(plyr_t *p)
{
    if (p->track_frames == 0 || p->track_frames == PLYR_NO_END)
        return false;
    if (p->repeats != PLYR_REPEAT_FOREVER && p->repeats_done >= uint32_t(p->repeats))
        return false;
    if (p->repeats_done < UINT32_MAX)
        ++p->repeats_done;
    p->play_end = p->play_end > PLYR_NO_END - p->track_frames ? PLYR_NO_END : p->play_end + p->track_frames;
    return true;
}

// The track is over: the next one is requested, or a stop after the last.
int end_track(plyr_t *p)
{
    const int next = p->cur_track + 1;
    p->next_track = next > p->disk->nb_musics ? -1 : next;
    return PLYR_END;
}

}   // namespace

int plyr_process(plyr_t *plyr, uint32_t *buffer, int count)
{
    if (!plyr || count < 0)
        return -1;
    plyr->frames_written = 0;
    int status = PLYR_IDLE;
    if (!plyr->cur_music) {
        status = apply_change_track(plyr);
        if (!plyr->cur_music)
            return -1;
    }
    if (count == 0)
        return status;
    if (!buffer)
        return -1;

    const uint32_t *pos = plyr->mix_pos;
    int32_t left = plyr->mix_left;
    int written = 0;
    bool ended = false;
    while (written < count) {
        if (plyr->next_track) [[unlikely]] {
            // Hand the frames taken so far back first: a failed change keeps the pass.
            plyr->mix_pos = const_cast<uint32_t *>(pos);
            plyr->mix_left = left;
            plyr->frames_written = written;
            if (int r = apply_change_track(plyr))
                return r;
        }
        if (plyr->position >= plyr->play_end) [[unlikely]] {
            if (before_last_pass(plyr)) {
                plyr->play_end = plyr->position + uint64_t(left);   // on to the play's last pass
            } else if (!play_on(plyr)) {
                ended = true;
                break;
            }
        }
        if (left == 0) {
            status &= ~PLYR_IDLE;
            left = run_pass(plyr);   // a pass of no frame leads to the next one
            pos = plyr->mix_pos;
            continue;
        }
        // Up to the end of the play under way, which may cut the pass.
        const uint64_t to_end = plyr->play_end - plyr->position;
        int k = left < count - written ? left : count - written;
        if (uint64_t(k) > to_end)
            k = int(to_end);
        stems_take(pos, k);
        std::copy_n(pos, k, buffer + written);   // a memmove: frames are plain words
        written += k;
        pos += k;
        left -= k;
        plyr->position += uint64_t(k);
    }
    // The call that writes the track's last frame ends it (a repeat begins at the next frame).
    if (ended || (plyr->position >= plyr->play_end && !before_last_pass(plyr) && !play_on(plyr))) [[unlikely]]
        status |= end_track(plyr);
    plyr->mix_pos = const_cast<uint32_t *>(pos);
    plyr->mix_left = left;
    plyr->frames_written = written;
    return status;
}
