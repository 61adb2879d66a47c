// Warnings for tunes the library had to cut short, and the trial run of `info --check`.
#include "tools/vexa/tune_check.h"

#include "tools/vexa/session.h"

#include "cpu/korva.h"
#include "player/plyr.h"

#include <algorithm>

using namespace vexa;

std::string tune_warning(const plyr_t *p)
{
    if (!p || !p->cur_music || p->run_faults == 0)
        return "";
    const bool init = p->init_cut != 0;
    // Init has a fixed bound, play one worked out from the pass length. The count is shown only
    // when `cut_bound` is empty.
    const uint32_t limit = init ? KORVA_RUN_LIMIT : korva_frame_limit(p->pass_cycles);
    const std::string bound = p->cut_bound[0] ? p->cut_bound : std::to_string(limit) + " instructions";
    return "track " + std::to_string(p->cur_track) + ": the tune's " + (init ? "init" : "play") +
           " routine did not return within " + bound;
}

std::string tune_watch_poll(tune_watch_t &w, const plyr_t *p)
{
    if (!p || !p->cur_music)
        return "";
    // A change of track arms the warning again, so going back to an earlier track can repeat its
    // warning.
    if (p->cur_track != w.track) {
        w.track = p->cur_track;
        w.told = false;
    }
    if (w.told)
        return "";
    std::string text = tune_warning(p);
    // Stays false while there is nothing to tell, so a routine cut later in the track is still
    // reported by a later poll.
    w.told = !text.empty();
    return text;
}

void silence_watch_t::add(const uint32_t *frames, size_t n)
{
    // Once sound is found it stays found, and later blocks are not scanned.
    if (!heard)
        heard = std::any_of(frames, frames + n, [](uint32_t f) { return f != 0; });
}

namespace {

tune_check_t check_track(session_t &s, int track)
{
    std::string reason;
    if (!session_start(s, track, reason))
        return {track, "cannot start", reason};
    const plyr_t *p = s.plyr;
    // Counted down in frames: 5 seconds at 44100 Hz are 220500, asked for in blocks of at most
    // 4096.
    uint64_t left = uint64_t(TUNE_CHECK_SECONDS) * s.rate;
    silence_watch_t sound;
    uint32_t frames[4096];
    while (left > 0 && p->cur_track == track) {
        int status;
        int n = session_pull(s, frames, int(std::min<uint64_t>(left, 4096)), status, reason);
        if (n < 0 || (status & (PLYR_END | PLYR_STOP)))
            break;
        sound.add(frames, size_t(n));
        left -= uint64_t(n);
    }
    // Tested before silence, so a track that was cut and made no sound is reported as cut.
    std::string warning = tune_warning(p);
    if (!warning.empty())
        return {track, p->init_cut ? "init cut" : "play cut", warning};
    if (!sound.heard)
        return {track, "silent", "no sound in its first " + std::to_string(TUNE_CHECK_SECONDS) + " seconds"};
    return {track, "plays", ""};
}

}   // namespace

// Runs the tracks in turn on one session. A track that cannot start gets its own entry and the
// rest still run; its reason goes into that entry, not into `reason`.
std::vector<tune_check_t> tune_check_file(session_t &s, const std::string &path, std::string &reason)
{
    std::vector<tune_check_t> out;
    if (session_load(s, path, reason))
        for (int t = 1; t <= s.plyr->disk->nb_musics; ++t)
            out.push_back(check_track(s, t));
    return out;
}
