// Sample generation: frames handed out from the current pass, a new pass run on the 68000
// and rendered by the chips whenever the previous one is used up.
#include "chips/mixer.h"
#include "player/internal/counters.h"
#include "player/internal/plyr_internal.h"
#include "player/internal/stems.h"
#include "player/internal/sysarea_tos.h"

using namespace vexa;

namespace {

// Runs the replay's play routine for one pass and renders it into the mix buffer; the
// number of frames made. Sets PLYR_END in *status when the track reaches its length.
int run_pass(plyr_t *p, int *status)
{
    counters_pass(p->mem68);
    const uint32_t cycles = pass_next_cycles(p);
    plyr_run_report(p, KORVA_run_frame(cycles));
    sysarea_tos_trace(p->mem68);
    uint32_t *q = mix_buffer_get();
    stems_mix(p, cycles);
    const int n = plyr_chips_mix(p, q, cycles);
    if (++p->pass_count >= p->track_passes) {
        *status |= PLYR_END;
        p->last_pass = 1;
        int next = p->cur_track + 1;
        p->next_track = next > p->disk->nb_musics ? -1 : next;
    }
    p->mix_pos = q;
    return n;
}

}   // namespace

int plyr_process(plyr_t *plyr, uint32_t *buffer, int count)
{
    if (!plyr || count < 0)
        return -1;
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
    while (count > 0) {
        if (left == 0)
            plyr->last_pass = 0;
        // The ended track's last pass is handed out whole before any change.
        if (plyr->next_track && !plyr->last_pass) [[unlikely]] {
            // Hand the frames taken so far back first: a failed change keeps the pass.
            plyr->mix_pos = const_cast<uint32_t *>(pos);
            plyr->mix_left = left;
            if (int r = apply_change_track(plyr))
                return r < 0 ? r : r | (status & PLYR_END);
        }
        if (left == 0) {
            status &= ~PLYR_IDLE;
            left = run_pass(plyr, &status);   // a pass of no frame leads to the next one
            pos = plyr->mix_pos;
        }
        int k = left < count ? left : count;
        stems_take(pos, k);
        for (int i = 0; i < k; ++i)
            buffer[i] = pos[i];
        buffer += k;
        pos += k;
        left -= k;
        count -= k;
    }
    plyr->mix_pos = const_cast<uint32_t *>(pos);
    plyr->mix_left = left;
    return status;
}
