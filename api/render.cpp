// Tracks, frames and time. The player counts the track's frames, its plays and its repeats;
// the call that writes a track's last frame says so (PLYR_END) and requests the next track,
// which is taken back here: the end stays the end until the repeat count lets the track play
// on or another track starts.
#include <algorithm>

#include "api/api_internal.h"
#include "files/vexa_msg.h"
#include "player/plyr_song.h"
#include "player/plyr_stems.h"

using namespace vexa;

using namespace vexa_impl;

namespace {

// Frames per call of the player: the mix frames are turned into the host's samples from here.
constexpr int CHUNK_FRAMES = 4096;

// A seek into a track that never ends goes this far at most: 24 hours.
constexpr uint64_t SEEK_FOREVER_MS = 24ull * 3600 * 1000;

}   // namespace

int vexa_impl::api_next_frames(vexa_player *v, uint32_t *mix, int16_t *const *stems, int want)
{
    if (v->broken)
        return api_fail(v, "the emulation failed earlier: select a track again");
    if (v->ended)
        return 0;
    plyr_t *p = v->plyr;
    VEXAerror_clear();
    int status = stems ? plyr_process_stems(p, mix, stems, want) : plyr_process(p, mix, want);
    api_note_cut(v);
    if (status < 0) {
        v->broken = true;
        return api_fail_library(v, "the emulation failed");
    }
    const int n = p->frames_written;
    if (status & PLYR_END)
        p->next_track = 0;   // the track stays; the repeat count decides at the next call
    else if (status & PLYR_CHANGE)
        v->ended = true;   // no change is requested here: the machine has left the track
    return n;
}

void vexa_impl::api_note_cut(vexa_player *v)
{
    if (!v->plyr->run_faults || v->cut_message[0])
        return;
    char oldest[VEXA_ERROR_SIZE] = "";
    while (const char *m = VEXAerror_get())
        std::snprintf(oldest, sizeof oldest, "%s", m);
    // The init routine's report is in words already; a cut pass reports the emulator's.
    if (v->plyr->init_cut && oldest[0])
        std::snprintf(v->cut_message, sizeof v->cut_message, "%s", oldest);
    else
        std::snprintf(v->cut_message, sizeof v->cut_message, "the tune's %s routine did not return%s%s%s",
                      v->plyr->init_cut ? "init" : "play", oldest[0] ? " (" : "", oldest, oldest[0] ? ")" : "");
}

namespace {

// Forward to frame `target` of the track playing: 0, or -1 after api_fail with `failure`.
int forward_to(vexa_player *v, uint64_t target, const char *failure)
{
    plyr_t *p = v->plyr;
    VEXAerror_clear();
    const int r = plyr_seek(p, target);
    api_note_cut(v);
    p->next_track = 0;   // a seek to the end ends the track here, as a render does
    if (r < 0) {
        v->broken = true;
        return api_fail_library(v, failure);
    }
    return 0;
}

}   // namespace

int64_t vexa_impl::api_render(vexa_player *v, int16_t *out, int16_t *const *stems, int64_t frames)
{
    uint32_t mix[CHUNK_FRAMES];
    int16_t *to[VEXA_STEMS];
    int64_t done = 0;
    while (done < frames) {
        const int want = int(std::min<int64_t>(CHUNK_FRAMES, frames - done));
        for (int s = 0; stems && s < VEXA_STEMS; ++s)
            to[s] = stems[s] ? stems[s] + done : nullptr;
        const int k = api_next_frames(v, mix, stems ? to : nullptr, want);
        if (k < 0)
            return done > 0 ? done : -1;
        // A mix frame: the left sample in the low 16 bits, the right one in the high.
        for (int i = 0; out && i < k; ++i) {
            out[2 * (done + i)] = int16_t(uint16_t(mix[i]));
            out[2 * (done + i) + 1] = int16_t(uint16_t(mix[i] >> 16));
        }
        done += k;
        if (k < want)
            break;   // the end of the track
    }
    return done;
}

int vexa_impl::api_replay_to(vexa_player *v, uint64_t at)
{
    if (api_start_track(v, v->track) != 0)
        return -1;
    return forward_to(v, at, "the emulation failed");
}

int vexa_impl::api_start_track(vexa_player *v, int t)
{
    plyr_t *p = v->plyr;
    v->ended = v->broken = false;
    v->cut_message[0] = '\0';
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
    api_note_cut(v);
    v->track = t;
    // A song end found for the track stays its length.
    if (v->found[t - 1].length_ms)
        plyr_track_length(p, v->found[t - 1].length_ms);
    api_apply_mutes(v);
    return 0;
}

extern "C" {

int vexa_select_track(vexa_player *v, int track)
{
    API_OPEN_OR(v, -1);
    machine_scope_t on(v);
    const disk_t *d = v->plyr->disk;
    int t = track == 0 ? d->default_music + 1 : track;
    if (t < 1 || t > d->nb_musics)
        return api_fail(v, "track %d: out of range 1..%d", track, d->nb_musics);
    return api_start_track(v, t);
}

int vexa_current_track(const vexa_player *v)
{
    API_OPEN_OR(v, -1);
    return v->track;
}

int vexa_set_repeat(vexa_player *v, int repeats)
{
    API_OPEN_OR(v, -1);
    if (repeats < VEXA_REPEAT_FOREVER)
        return api_fail(v, "repeat count %d: must be 0 or more, or VEXA_REPEAT_FOREVER", repeats);
    static_assert(VEXA_REPEAT_FOREVER == PLYR_REPEAT_FOREVER);
    return plyr_set_repeat(v->plyr, repeats);
}

int64_t vexa_render(vexa_player *v, int16_t *out, int64_t frames)
{
    API_OPEN_OR(v, -1);
    if (frames < 0 || (!out && frames > 0))
        return api_fail(v, "vexa_render: %s", frames < 0 ? "negative frame count" : "no buffer");
    machine_scope_t on(v);
    return api_render(v, out, nullptr, frames);
}

int vexa_seek(vexa_player *v, uint64_t ms)
{
    API_OPEN_OR(v, -1);
    machine_scope_t on(v);
    if (!v->track || v->ended)
        return api_fail(v, "vexa_seek: no track playing");
    if (v->broken)
        return api_fail(v, "the emulation failed earlier: select a track again");
    plyr_t *p = v->plyr;
    const uint32_t rate = p->sampling_rate;
    const uint64_t end = plyr_track_end(p);
    if (end == PLYR_NO_END && ms > SEEK_FOREVER_MS)
        return api_fail(v, "vexa_seek: %llu ms is beyond the 24 hours a seek into an endless track may go",
                        static_cast<unsigned long long>(ms));
    const uint64_t target = plyr_ms_frames(rate, ms);
    if (target > end)
        return api_fail(v, "vexa_seek: %llu ms is past the end of the track (%llu ms)",
                        static_cast<unsigned long long>(ms),
                        static_cast<unsigned long long>(plyr_frames_ms(rate, end)));
    // Back: the track from its start as every start makes it, then forward.
    if (target < p->position && api_start_track(v, v->track) != 0)
        return -1;
    return forward_to(v, target, "vexa_seek: the emulation failed");
}

int64_t vexa_frames_left(const vexa_player *cv)
{
    API_OPEN_OR(cv, -1);
    auto *v = const_cast<vexa_player *>(cv);   // only its error text changes
    if (!v->track)
        return api_fail(v, "vexa_frames_left: no track playing");
    if (v->broken)
        return api_fail(v, "the emulation failed earlier: select a track again");
    if (v->ended)
        return 0;
    const uint64_t end = plyr_track_end(v->plyr), at = v->plyr->position;
    if (end == PLYR_NO_END)
        return VEXA_FRAMES_ENDLESS;
    return end > at ? int64_t(std::min<uint64_t>(end - at, INT64_MAX - 1)) : 0;
}

uint64_t vexa_position(const vexa_player *v)
{
    API_OPEN_OR(v, 0);
    return v->plyr->position;
}

uint64_t vexa_position_ms(const vexa_player *v)
{
    API_OPEN_OR(v, 0);
    return plyr_frames_ms(v->plyr->sampling_rate, v->plyr->position);
}

}   // extern "C"
