// Tracks, frames and time. plyr_process does not say how many frames it wrote when a track
// change comes inside a call, so the player takes one whole pass at a time into a buffer of
// its own: one frame first (which runs the pass and leaves the rest of it counted in
// mix_left), then that rest. A track's end is seen in the status of the call that ran its
// last pass, before any change can follow; the change it requests is taken back here, and
// the end is handled by the repeat count.
#include <algorithm>

#include "api/api_internal.h"
#include "files/vexa_msg.h"

using namespace vexa;

using namespace vexa_impl;

namespace {

// The pass just taken ends the track: the change the player requested for it is taken back;
// whether the track plays on is decided once its last frame is handed out.
void track_end(vexa_player *v)
{
    v->plyr->next_track = 0;
    v->end_in_buffer = true;
}

// The last frame of the track has been handed out: play on (true), or stop.
// The end stays the end until a repeat count lets the track play on.
bool play_on(vexa_player *v)
{
    if (v->repeats != VEXA_REPEAT_FOREVER && v->repeats_done >= v->repeats)
        return false;
    v->end_in_buffer = false;
    ++v->repeats_done;
    v->plyr->pass_count = 0;
    return true;
}

// Takes the next pass into the buffer: 1, 0 at the end, or -1 after api_fail.
int refill(vexa_player *v)
{
    v->pass_pos = v->pass_len = 0;
    if (v->broken)
        return api_fail(v, "the emulation failed earlier: select a track again");
    if (v->ended || (v->end_in_buffer && !play_on(v)))
        return 0;
    plyr_t *p = v->plyr;
    VEXAerror_clear();
    int status = plyr_process(p, v->pass.data(), 1);
    if (status < 0) {
        v->broken = true;
        return api_fail_library(v, "the emulation failed");
    }
    if (status & PLYR_CHANGE) {
        // Only a pass of no frame at the track's end lets a change into that call; the
        // machine has left the track.
        v->ended = true;
        return 0;
    }
    if (status & PLYR_END)
        track_end(v);
    size_t n = 1;
    if (p->mix_left > 0) {
        size_t rest = std::min(size_t(p->mix_left), v->pass.size() - 1);
        int more = plyr_process(p, v->pass.data() + 1, int(rest));
        if (more < 0 || (more & PLYR_CHANGE)) {
            v->broken = true;
            return api_fail_library(v, "the emulation failed");
        }
        if (more & PLYR_END)   // the player may tell the end with the pass's last frame
            track_end(v);
        n += rest;
    }
    v->pass_len = n;
    return 1;
}

// The next frames of the pass buffer, refilled when used up: their count (0 at the end), or
// -1 after api_fail.
int64_t next_frames(vexa_player *v, uint64_t want, const uint32_t **frames)
{
    if (v->pass_pos == v->pass_len) {
        int r = refill(v);
        if (r <= 0)
            return r;
    }
    uint64_t k = std::min<uint64_t>(want, v->pass_len - v->pass_pos);
    *frames = v->pass.data() + v->pass_pos;
    v->pass_pos += size_t(k);
    v->position += k;
    return int64_t(k);
}

// The first frame at or after `ms`: vexa_position_ms gives `ms` back there.
uint64_t frames_at(const vexa_player *v, uint64_t ms) { return (ms * v->plyr->sampling_rate + 999u) / 1000u; }

}   // namespace

int vexa_impl::api_start_track(vexa_player *v, int t)
{
    plyr_t *p = v->plyr;
    v->pass_pos = v->pass_len = 0;
    v->position = 0;
    v->repeats_done = 0;
    v->end_in_buffer = v->ended = v->broken = false;
    // Every start from the same registers, so that a track started again plays alike.
    p->regs = v->start_regs;
    VEXAerror_clear();
    int r = plyr_play(p, t);
    if (r >= 0) {
        // With a music playing, the call that applies the change returns before its first
        // frame; without one it applies the change first, and a count of 0 stops it there.
        uint32_t unused;
        r = plyr_process(p, &unused, p->cur_music ? 1 : 0);
    }
    if (r < 0 || !(r & PLYR_CHANGE) || !p->cur_music || p->cur_track != t) {
        v->track = 0;
        v->ended = true;
        return api_fail_library(v, "the track cannot start");
    }
    v->track = t;
    api_apply_mutes(v);
    return 0;
}

int64_t vexa_impl::api_skip_frames(vexa_player *v, uint64_t frames)
{
    uint64_t done = 0;
    while (done < frames) {
        const uint32_t *unused;
        int64_t k = next_frames(v, frames - done, &unused);
        if (k < 0)
            return -1;
        if (k == 0)
            break;
        done += uint64_t(k);
    }
    return int64_t(done);
}

extern "C" {

int vexa_select_track(vexa_player *v, int track)
{
    if (!v)
        return -1;
    machine_scope_t on(v);
    const disk_t *d = v->plyr->disk;
    int t = track == 0 ? d->default_music + 1 : track;
    if (t < 1 || t > d->nb_musics)
        return api_fail(v, "track %d: out of range 1..%d", track, d->nb_musics);
    return api_start_track(v, t);
}

int vexa_current_track(const vexa_player *v) { return v ? v->track : -1; }

int vexa_set_repeat(vexa_player *v, int repeats)
{
    if (!v)
        return -1;
    if (repeats < VEXA_REPEAT_FOREVER)
        return api_fail(v, "repeat count %d: must be 0 or more, or VEXA_REPEAT_FOREVER", repeats);
    v->repeats = repeats;
    return 0;
}

int64_t vexa_render(vexa_player *v, int16_t *out, int64_t frames)
{
    if (!v)
        return -1;
    if (frames < 0 || (!out && frames > 0))
        return api_fail(v, "vexa_render: %s", frames < 0 ? "negative frame count" : "no buffer");
    machine_scope_t on(v);
    int64_t done = 0;
    while (done < frames) {
        const uint32_t *mix;
        int64_t k = next_frames(v, uint64_t(frames - done), &mix);
        if (k < 0)
            return done > 0 ? done : -1;
        if (k == 0)
            break;
        // A mix frame: the left sample in the low 16 bits, the right one in the high.
        for (int64_t i = 0; i < k; ++i, ++done) {
            out[2 * done] = int16_t(uint16_t(mix[i]));
            out[2 * done + 1] = int16_t(uint16_t(mix[i] >> 16));
        }
    }
    return done;
}

int vexa_seek(vexa_player *v, uint64_t ms)
{
    if (!v)
        return -1;
    machine_scope_t on(v);
    if (!v->track)
        return api_fail(v, "vexa_seek: no track playing");
    uint64_t target = frames_at(v, ms);
    if (target < v->position && api_start_track(v, v->track) != 0)
        return -1;
    int64_t skipped = api_skip_frames(v, target - v->position);
    if (skipped < 0)
        return -1;
    if (v->position < target)
        return api_fail(v, "vexa_seek: %llu ms is past the end of the track (%llu ms)",
                        static_cast<unsigned long long>(ms), static_cast<unsigned long long>(vexa_position_ms(v)));
    return 0;
}

uint64_t vexa_position(const vexa_player *v) { return v ? v->position : 0; }

uint64_t vexa_position_ms(const vexa_player *v)
{
    return v && v->plyr->sampling_rate ? v->position * 1000u / v->plyr->sampling_rate : 0;
}

}   // extern "C"
