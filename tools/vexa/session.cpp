// The player behind render and play. plyr_process does not say how many frames it wrote
// when it applies a track change part-way, so a pending change is applied in a call of its
// own, and frames are asked for only within the current pass (or one frame, which runs the
// next pass): every call then writes exactly what was asked.
#include "tools/vexa/session.h"

#include "tools/vexa/library.h"
#include "tools/vexa/music_file.h"
#include "tools/vexa/shared_folder.h"

#include <algorithm>
#include <cstdlib>

namespace {

void *player_alloc(int32_t size)
{
    return size < 0 ? nullptr : std::malloc(size ? size_t(size) : 1);
}

int32_t player_free(void *addr)
{
    std::free(addr);
    return 0;
}

// Applies the pending track request: the status of the change, or -1.
int apply_pending(plyr_t *p, std::string &reason)
{
    uint32_t unused;
    VEXAerror_clear();
    // With a music playing, the call that applies a change returns before writing a frame;
    // without one it applies the change first, and a count of 0 stops it there.
    int r = plyr_process(p, &unused, p->cur_music ? 1 : 0);
    if (r < 0)
        reason = library_reason("the track cannot start");
    return r;
}

}   // namespace

bool session_open(session_t &s, uint32_t rate, std::string &reason)
{
    plyr_init_t init = {};
    init.sampling_rate = rate;
    init.alloc_hook = player_alloc;
    init.free_hook = player_free;
    init.shared_path = shared_folder();
    init.debug_hook = library_debug_hook();
    VEXAerror_clear();
    s.plyr = plyr_init(&init);
    if (!s.plyr) {
        reason = library_reason("the player cannot start");
        return false;
    }
    s.rate = init.sampling_rate;
    VEXAerror_clear();   // a missing configuration file is no failure
    return true;
}

bool session_load(session_t &s, const std::string &path, std::string &reason)
{
    disk_t *disk = music_file_load(path, reason);
    if (!disk)
        return false;
    VEXAerror_clear();
    if (plyr_load_disk(s.plyr, disk) < 0) {
        reason = library_reason("the player refuses the disk");
        return false;
    }
    return true;
}

bool session_start(session_t &s, int track, std::string &reason)
{
    VEXAerror_clear();
    if (plyr_play(s.plyr, track) < 0) {
        reason = library_reason("no such track");
        return false;
    }
    int r = apply_pending(s.plyr, reason);
    if (r >= 0 && !s.plyr->cur_music)
        reason = "the track cannot start";
    return r >= 0 && s.plyr->cur_music;
}

int session_pull(session_t &s, uint32_t *frames, int want, int &status, std::string &reason)
{
    plyr_t *p = s.plyr;
    status = 0;
    if (want <= 0)
        return 0;
    if (p->next_track != 0) {
        status = apply_pending(p, reason);
        return status < 0 ? -1 : 0;
    }
    if (!p->cur_music) {
        status = PLYR_STOP;
        return 0;
    }
    int n = p->mix_left > 0 ? std::min(want, int(p->mix_left)) : 1;
    VEXAerror_clear();
    status = plyr_process(p, frames, n);
    if (status < 0) {
        reason = library_reason("the player failed");
        return -1;
    }
    // Only a pass of no frames that ends the track can bring a change into this call, and
    // then it comes before the first frame.
    return status & PLYR_CHANGE ? 0 : n;
}

uint32_t session_track_ms(const session_t &s)
{
    const music_t *m = s.plyr->cur_music;
    return m && m->frames ? m->time_ms : s.plyr->default_time_ms;
}

void session_close(session_t &s)
{
    plyr_shutdown(s.plyr);
    s.plyr = nullptr;
}
