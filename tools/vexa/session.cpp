// The player behind render and play. plyr_process does not say how many frames it wrote
// when it applies a track change part-way: so the session takes whole passes from it into a
// buffer of its own, and applies a pending change in a call of its own once that buffer and
// the player's pass are used up.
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

// Takes the next frames from the player: what is left of its pass, or one whole pass
// (a YM-2149 pass makes at least pass_frames frames). No change can be applied inside
// that call, so the count asked for is the count written.
bool refill(session_t &s, int &status, std::string &reason)
{
    plyr_t *p = s.plyr;
    s.pass_pos = s.pass_len = 0;
    if (p->next_track != 0 && (p->mix_left == 0 || !p->cur_music)) {
        status = apply_pending(p, reason);
        return status >= 0;
    }
    if (!p->cur_music) {
        status = PLYR_STOP;
        return true;
    }
    size_t n = p->mix_left > 0 ? size_t(p->mix_left) : std::max<size_t>(p->pass_frames, 1);
    n = std::min(n, s.pass.size());
    VEXAerror_clear();
    int16_t *stems[PLYR_STEMS];
    for (size_t k = 0; k < PLYR_STEMS && !s.stems.empty(); ++k)
        stems[k] = s.stems.data() + k * MIX_BUFFER_FRAMES;
    status =
        s.stems.empty() ? plyr_process(p, s.pass.data(), int(n)) : plyr_process_stems(p, s.pass.data(), stems, int(n));
    if (status < 0) {
        reason = library_reason("the player failed");
        return false;
    }
    // Only a pass of no frames that ends the track lets a change into the call, and then
    // it comes before the first frame.
    s.pass_len = status & PLYR_CHANGE ? 0 : n;
    return true;
}

// The user folder, locked. plyr_init reads the configuration file in it and plyr_shutdown
// replaces it; the lock keeps one process's save from overtaking another's read and write
// (render runs one process per output). Every vexa process holds it around both. -1 without a user folder: then nothing
// is written.
int lock_user_folder()
{
    const char *user = nullptr;
    VEXArsc_get_paths(nullptr, &user);
    int fd = user ? open(user, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd >= 0)
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    return fd;
}

}   // namespace

bool session_open(session_t &s, uint32_t rate, std::string &reason)
{
    plyr_init_t init = {};
    init.alloc_hook = library_alloc;
    init.free_hook = library_free;
    init.shared_path = shared_folder();
    init.debug_hook = library_debug_hook();
    VEXAerror_clear();
    s.user_folder = lock_user_folder();
    s.plyr = plyr_init(&init);
    if (s.user_folder >= 0)
        flock(s.user_folder, LOCK_UN);
    if (!s.plyr) {
        reason = library_reason("the player cannot start");
        if (s.user_folder >= 0)
            close(s.user_folder);
        s.user_folder = -1;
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
    s.pass_pos = s.pass_len = 0;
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
    s.stems.assign(size_t(PLYR_STEMS) * MIX_BUFFER_FRAMES, 0);
    return true;
}

int session_pull_stems(session_t &s, uint32_t *frames, int16_t *const *stems, int want, int &status,
                       std::string &reason)
{
    status = 0;
    if (want <= 0)
        return 0;
    if (s.pass_pos == s.pass_len && !refill(s, status, reason))
        return -1;
    size_t k = std::min(size_t(want), s.pass_len - s.pass_pos);
    std::copy_n(s.pass.data() + s.pass_pos, k, frames);
    for (size_t j = 0; stems && j < PLYR_STEMS; ++j) {
        if (!stems[j])
            continue;
        if (s.stems.empty())
            std::fill_n(stems[j], k, int16_t(0));
        else
            std::copy_n(s.stems.data() + j * MIX_BUFFER_FRAMES + s.pass_pos, k, stems[j]);
    }
    s.pass_pos += k;
    return int(k);
}

uint32_t session_track_ms(const session_t &s)
{
    const music_t *m = s.plyr->cur_music;
    return m && m->frames ? m->time_ms : s.plyr->default_time_ms;
}

bool session_seek(session_t &s, uint64_t handed_out, uint64_t to, std::string &reason)
{
    // The frames of the session's own buffer were taken from the player already.
    uint64_t at = handed_out + (s.pass_len - s.pass_pos);
    s.pass_pos = s.pass_len = 0;
    VEXAerror_clear();
    if (plyr_seek(s.plyr, &at, to) < 0) {
        reason = library_reason("the track cannot seek");
        return false;
    }
    return true;
}

void session_close(session_t &s)
{
    // The player saves its configuration at shutdown, with the rate it has in effect.
    if (s.rate != s.configured)
        plyr_sampling_rate(s.plyr, s.configured);
    if (s.user_folder >= 0)
        flock(s.user_folder, LOCK_EX);
    VEXAerror_clear();
    plyr_shutdown(s.plyr);
    s.plyr = nullptr;
    // The save is tried only where a user folder exists; its failure keeps the old file.
    if (s.user_folder >= 0 && VEXAerror_count() > 0)
        report_failure("the configuration was not saved", library_reason());
    if (s.user_folder >= 0)
        close(s.user_folder);   // and with it the lock
    s.user_folder = -1;
}
