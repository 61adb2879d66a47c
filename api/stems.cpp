// Stems through the C interface: the player's stems of the frames it hands out, beside the
// mix frames, and which stems a track uses.
#include <algorithm>

#include "api/api_internal.h"
#include "files/vexa_msg.h"
#include "player/plyr_song.h"
#include "player/plyr_stems.h"

using namespace vexa;

using namespace vexa_impl;

namespace {

static_assert(int(VEXA_STEMS) == PLYR_STEMS && int(VEXA_STEM_DMA_LEFT) == PLYR_STEM_DMA_L &&
                  int(VEXA_STEM_PAULA_0) == PLYR_STEM_PAULA_0,
              "the interface's stems are the player's");

// Stems on, exact from where the player is: a track that started without them plays again
// from its start to there (its repeats counted again on the way). The machine is bound.
int stems_on(vexa_player *v)
{
    plyr_t *p = v->plyr;
    if (plyr_stems_enable(p, 1) != 0)
        return api_fail_library(v, "stems");
    if (!v->track || v->ended || plyr_stems_live(p))
        return 0;
    return api_replay_to(v, p->position);
}

}   // namespace

extern "C" {

int64_t vexa_render_stems(vexa_player *v, int16_t *out, int16_t *const stems[VEXA_STEMS], int64_t frames)
{
    if (!stems)
        return vexa_render(v, out, frames);
    API_OPEN_OR(v, -1);
    if (frames < 0)
        return api_fail(v, "vexa_render_stems: negative frame count");
    machine_scope_t on(v);
    if (stems_on(v) != 0)
        return -1;
    return api_render(v, out, stems, frames);
}

int vexa_set_stems(vexa_player *v, int on)
{
    API_OPEN_OR(v, -1);
    machine_scope_t bound(v);
    if (on)
        return stems_on(v);
    return plyr_stems_enable(v->plyr, 0);
}

int vexa_stems_heard(const vexa_player *v)
{
    API_OPEN_OR(v, -1);
    machine_scope_t on(v);
    return int(plyr_stems_heard(v->plyr) & plyr_stems_present(v->plyr));
}

int vexa_track_stems(vexa_player *v, int track, uint32_t ms)
{
    API_OPEN_OR(v, -1);
    vexa_info info;
    if (vexa_get_info(v, &info) != 0)
        return -1;
    if (track < 1 || track > info.track_count)
        return api_fail(v, "track %d: out of range 1..%d", track, info.track_count);
    plyr_t *p = v->plyr;
    const int was_track = v->ended ? 0 : v->track;
    const int was_repeats = p->repeats;
    uint64_t was_at;
    bool was_on;
    {
        machine_scope_t on(v);
        was_at = p->position;
        was_on = plyr_stems_live(p) != 0;
        if (plyr_stems_enable(p, 1) != 0)
            return api_fail_library(v, "stems");
    }
    // The track from its start with stems, its first seconds played without output.
    if (vexa_select_track(v, track) != 0)
        return -1;
    int heard = -1;
    {
        machine_scope_t on(v);
        plyr_set_repeat(p, 0);
        const uint64_t end = plyr_track_end(p);
        const uint64_t frames = std::min<uint64_t>(plyr_ms_frames(info.rate, ms ? ms : VEXA_STEMS_SCAN_MS), end);
        VEXAerror_clear();
        if (plyr_seek(p, frames) >= 0 || p->position == end)
            heard = int(plyr_stems_heard(p) & plyr_stems_present(p));
        plyr_set_repeat(p, was_repeats);
        p->next_track = 0;
    }
    if (heard < 0)
        return api_fail_library(v, "vexa_track_stems: the emulation failed");
    // Back where the player was.
    if (!was_on) {
        machine_scope_t on(v);
        plyr_stems_enable(p, 0);
    }
    if (was_track) {
        machine_scope_t on(v);
        v->track = was_track;
        if (api_replay_to(v, was_at) != 0)
            return -1;
    }
    return heard;
}

const char *vexa_stem_name(int stem) { return plyr_stem_name(stem); }

}   // extern "C"
