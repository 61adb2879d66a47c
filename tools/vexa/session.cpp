// The player behind render and play. The player counts the track's frames and says how
// many each call wrote; a call ends with the track's last frame, and the change it requests
// comes at the next call, in a call of its own.
#include "tools/vexa/session.h"

#include "tools/vexa/library.h"
#include "tools/vexa/music_file.h"
#include "tools/vexa/report.h"
#include "tools/vexa/shared_folder.h"

#include "files/rsc.h"
#include "player/plyr_song.h"
#include "player/plyr_stems.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace vexa;

namespace {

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

int lock_user_folder()
{
    const char *user = nullptr;
    VEXArsc_get_paths(nullptr, &user);
    int fd = user ? open(user, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd >= 0)
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    return fd;
}

bool session_open(session_t &s, uint32_t rate, std::string &reason)
{
    plyr_init_t init = {};
    init.alloc_hook = library_alloc;
    init.zeroed_alloc_hook = library_zeroed_alloc;
    init.free_hook = library_free;
    init.shared_path = shared_folder();
    init.debug_hook = library_debug_hook();
    VEXAerror_clear();
    // The lock keeps `vexa config`'s write from overtaking the read of the configuration.
    int lock = lock_user_folder();
    s.plyr = plyr_init(&init);
    if (lock >= 0)
        close(lock);
    if (!s.plyr) {
        reason = library_reason("the player cannot start");
        return false;
    }
    s.configured = init.sampling_rate;
    s.rate = rate ? plyr_sampling_rate(s.plyr, rate) : s.configured;
    return true;
}

bool session_load(session_t &s, const std::string &path, std::string &reason)
{
    disk_t *disk = music_file_load(path, reason);
    return disk && session_load_disk(s, disk, reason);
}

bool session_load_disk(session_t &s, disk_t *disk, std::string &reason)
{
    VEXAerror_clear();
    plyr_unload_disk(s.plyr);   // the disk of an earlier file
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
    return session_pull_stems(s, frames, nullptr, want, status, reason);
}

bool session_stems(session_t &s, std::string &reason)
{
    VEXAerror_clear();
    if (plyr_stems_enable(s.plyr, 1) != 0) {
        reason = library_reason("no stems");
        return false;
    }
    s.stems = true;
    return true;
}

int session_pull_stems(session_t &s, uint32_t *frames, int16_t *const *stems, int want, int &status,
                       std::string &reason)
{
    status = 0;
    if (want <= 0)
        return 0;
    plyr_t *p = s.plyr;
    if (!p->cur_music) {
        // Stopped: a track asked for starts in a call of its own, as while a music plays.
        if (p->next_track == 0) {
            status = PLYR_STOP;
            return 0;
        }
        status = apply_pending(p, reason);
        return status < 0 ? -1 : 0;
    }
    VEXAerror_clear();
    status = stems && s.stems ? plyr_process_stems(p, frames, stems, want) : plyr_process(p, frames, want);
    if (status < 0) {
        reason = library_reason("the player failed");
        return -1;
    }
    for (int j = 0; stems && !s.stems && j < PLYR_STEMS; ++j)
        if (stems[j])
            std::fill_n(stems[j], p->frames_written, int16_t(0));
    return p->frames_written;
}

bool session_seek(session_t &s, uint64_t to, std::string &reason)
{
    VEXAerror_clear();
    if (plyr_seek(s.plyr, to) < 0) {
        reason = library_reason("the track cannot seek");
        return false;
    }
    return true;
}

void session_close(session_t &s)
{
    plyr_shutdown(s.plyr);   // the configuration file is left as it was
    s.plyr = nullptr;
}
