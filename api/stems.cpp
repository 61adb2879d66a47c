// Stems through the C interface: the player's stems of the pass its frames come from, handed
// out beside the mix frames, and which stems a track uses.
#include <algorithm>
#include <vector>

#include "api/api_internal.h"
#include "player/plyr_stems.h"

using namespace vexa;

using namespace vexa_impl;

namespace {

static_assert(int(VEXA_STEMS) == PLYR_STEMS && int(VEXA_STEM_DMA_LEFT) == PLYR_STEM_DMA_L &&
                  int(VEXA_STEM_PAULA_0) == PLYR_STEM_PAULA_0,
              "the interface's stems are the player's");

constexpr int64_t CHUNK = 1024;   // frames per render when the host wants no mix

// Stems on, exact from where the player is: a track that started without them plays again
// from its start to there.
int stems_on(vexa_player *v)
{
    plyr_t *p = v->plyr;
    if (plyr_stems_enable(p, 1) != 0)
        return api_fail_library(v, "stems");
    if (!v->track || plyr_stems_live(p))
        return 0;
    const uint64_t at = v->position;
    const int repeats_done = v->repeats_done;
    if (api_start_track(v, v->track) != 0)
        return -1;
    if (api_skip_frames(v, at) < 0)
        return -1;
    v->repeats_done = std::max(v->repeats_done, repeats_done);
    return 0;
}

// The pass index of the next frame the interface hands out: the frames of the player's pass
// it took, less those still in its buffer.
int64_t pass_index(const vexa_player *v)
{
    int frames = 0;
    plyr_stems_pass(v->plyr, 0, &frames);
    return int64_t(frames) - v->plyr->mix_left - int64_t(v->pass_len - v->pass_pos);
}

void copy_stems(const vexa_player *v, int16_t *const stems[VEXA_STEMS], int64_t at, int64_t k, int64_t done)
{
    int frames = 0;
    for (int s = 0; s < VEXA_STEMS; ++s) {
        if (!stems[s])
            continue;
        const int16_t *src = plyr_stems_pass(v->plyr, s, &frames);
        int16_t *dst = stems[s] + done;
        if (src && at >= 0 && at + k <= frames)
            std::copy(src + at, src + at + k, dst);
        else
            std::fill(dst, dst + k, int16_t(0));
    }
}

}   // namespace

extern "C" {

int64_t vexa_render_stems(vexa_player *v, int16_t *out, int16_t *const stems[VEXA_STEMS], int64_t frames)
{
    if (!stems)
        return vexa_render(v, out, frames);
    if (!v)
        return -1;
    if (frames < 0)
        return api_fail(v, "vexa_render_stems: negative frame count");
    int r;
    {
        machine_scope_t on(v);
        r = stems_on(v);
    }
    if (r != 0)
        return -1;
    int16_t scratch[2 * CHUNK];
    int64_t done = 0;
    while (done < frames) {
        // No more than the interface's buffer holds, so that the frames come from one pass;
        // one frame when it is empty, which takes the next pass.
        const int64_t buffered = int64_t(v->pass_len - v->pass_pos);
        int64_t want = std::min(frames - done, buffered > 0 ? buffered : 1);
        if (!out)
            want = std::min(want, CHUNK);
        const int64_t k = vexa_render(v, out ? out + 2 * done : scratch, want);
        if (k < 0)
            return done > 0 ? done : -1;
        if (k == 0)
            break;
        machine_scope_t on(v);
        copy_stems(v, stems, pass_index(v) - k, k, done);
        done += k;
    }
    return done;
}

int vexa_set_stems(vexa_player *v, int on)
{
    if (!v)
        return -1;
    machine_scope_t bound(v);
    if (on)
        return stems_on(v);
    return plyr_stems_enable(v->plyr, 0);
}

int vexa_stems_heard(const vexa_player *v)
{
    if (!v)
        return -1;
    machine_scope_t on(v);
    return int(plyr_stems_heard(v->plyr) & plyr_stems_present(v->plyr));
}

int vexa_track_stems(vexa_player *v, int track, uint32_t ms)
{
    if (!v)
        return -1;
    vexa_info info;
    if (vexa_get_info(v, &info) != 0)
        return -1;
    if (track < 1 || track > info.track_count)
        return api_fail(v, "track %d: out of range 1..%d", track, info.track_count);
    const int was_track = v->track;
    const uint64_t was_at = v->position;
    const int was_repeats = v->repeats, was_done = v->repeats_done;
    bool was_on;
    {
        machine_scope_t on(v);
        was_on = plyr_stems_live(v->plyr) != 0;
    }
    // The track from its start with stems, its first seconds played without output.
    {
        machine_scope_t on(v);
        if (plyr_stems_enable(v->plyr, 1) != 0)
            return api_fail_library(v, "stems");
    }
    if (vexa_select_track(v, track) != 0)
        return -1;
    v->repeats = 0;
    const uint64_t frames = uint64_t(ms ? ms : VEXA_STEMS_SCAN_MS) * info.rate / 1000u;
    int heard = -1;
    {
        machine_scope_t on(v);
        if (api_skip_frames(v, frames) >= 0)
            heard = int(plyr_stems_heard(v->plyr) & plyr_stems_present(v->plyr));
    }
    v->repeats = was_repeats;
    // Back where the player was.
    vexa_set_stems(v, was_on);
    if (was_track) {
        machine_scope_t on(v);
        if (api_start_track(v, was_track) != 0 || api_skip_frames(v, was_at) < 0)
            return -1;
        v->repeats_done = was_done;
    }
    return heard;
}

const char *vexa_stem_name(int stem) { return plyr_stem_name(stem); }

}   // extern "C"
