// Tracks searched in parallel: a shared counter hands out the tracks of all the files, each
// worker takes the next until none is left (loading a track's file when it holds another).
#include "tools/vexa/song_scan.h"

#include "tools/vexa/library.h"
#include "tools/vexa/music_file.h"
#include "tools/vexa/session.h"
#include "tools/vexa/shared_folder.h"

#include "files/vexa_msg.h"
#include "player/plyr_machine.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace vexa;

namespace {

struct scan_job_t {
    size_t file;
    int track;   // 0-based
};

struct scan_t {
    const std::vector<std::string> &paths;
    std::vector<disk_t *> disks;   // of each path, null when it does not load
    std::vector<song_scan_t> &out;
    std::vector<scan_job_t> jobs;
    std::atomic<size_t> next{0};
};

// One worker's player: made, started and shut down by the calling thread, run by the
// worker's. The library's resource folders are process-wide: players start and stop one
// after another, before and after the searches, so that no search reads a folder being set.
struct scan_player_t {
    plyr_machine_t *machine = nullptr;
    session_t s;
    size_t file = SIZE_MAX;   // the file whose disk it holds
    bool loaded = false;
};

// A track that cannot be played shows what it would play for.
song_length_t unplayable(const music_t &m, uint32_t default_ms)
{
    song_length_t l;
    l.ms = m.frames ? m.time_ms : default_ms;
    l.source = m.frames ? "tag" : "default";
    return l;
}

bool start_player(scan_player_t &w, const char *shared, std::string &reason)
{
    w.machine = plyr_machine_new();
    if (!w.machine) {
        reason = "out of memory";
        return false;
    }
    plyr_machine_t *was = plyr_machine_bind(w.machine);
    plyr_init_t init = {};
    init.alloc_hook = library_alloc;
    init.zeroed_alloc_hook = library_zeroed_alloc;
    init.free_hook = library_free;
    init.shared_path = shared;
    init.debug_hook = library_debug_hook();
    init.flags = PLYR_INIT_KEEP_CONFIG;
    VEXAerror_clear();
    w.s.plyr = plyr_init(&init);
    plyr_machine_bind(was);
    if (w.s.plyr)
        return true;
    reason = library_reason("the player cannot start");
    plyr_machine_free(w.machine);
    return false;
}

void stop_player(scan_player_t &w)
{
    plyr_machine_t *was = plyr_machine_bind(w.machine);
    plyr_shutdown(w.s.plyr);
    w.s.plyr = nullptr;
    plyr_machine_bind(was);
    plyr_machine_free(w.machine);
}

void search_tracks(scan_t &scan, scan_player_t &w)
{
    plyr_machine_t *was = plyr_machine_bind(w.machine);
    for (size_t j; (j = scan.next.fetch_add(1)) < scan.jobs.size();) {
        const scan_job_t &job = scan.jobs[j];
        std::string why;
        if (w.file != job.file) {
            w.file = job.file;
            w.loaded = session_load(w.s, scan.paths[job.file], why);
        }
        song_length_t &l = scan.out[job.file].lengths[size_t(job.track)];
        if (!w.loaded || !session_start(w.s, job.track + 1, why) || !song_length_find(w.s, true, l, why))
            l = unplayable(scan.disks[job.file]->musics[job.track], w.s.plyr->default_time_ms);
    }
    plyr_machine_bind(was);
}

// The files' disks, and one job per track of those that load.
void list_jobs(scan_t &scan)
{
    for (size_t f = 0; f < scan.paths.size(); ++f) {
        std::string why;
        disk_t *d = music_file_load(scan.paths[f], why);
        scan.disks.push_back(d);
        if (!d)
            continue;
        scan.out[f].lengths.assign(size_t(d->nb_musics), song_length_t{});
        for (int t = 0; t < d->nb_musics; ++t)
            scan.jobs.push_back({f, t});
    }
}

}   // namespace

std::vector<song_scan_t> song_scan_files(const std::vector<std::string> &paths)
{
    std::vector<song_scan_t> out(paths.size());
    scan_t scan{paths, {}, out, {}};
    list_jobs(scan);
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<scan_player_t> players(std::max<size_t>(1, std::min(scan.jobs.size(), cores)));
    const char *shared = shared_folder();
    std::string reason;
    size_t started = 0;
    for (scan_player_t &w : players) {
        if (!start_player(w, shared, reason))
            break;
        ++started;
    }
    players.resize(started);   // fewer players search the same tracks
    if (!players.empty()) {
        std::vector<std::thread> threads;
        for (size_t w = 1; w < players.size(); ++w)
            threads.emplace_back(search_tracks, std::ref(scan), std::ref(players[w]));
        search_tracks(scan, players[0]);
        for (std::thread &t : threads)
            t.join();
    }
    for (scan_player_t &w : players)
        stop_player(w);
    for (size_t f = 0; f < paths.size(); ++f) {
        out[f].ok = scan.disks[f] && !players.empty();
        out[f].reason = reason;
        if (scan.disks[f])
            VEXAfree(scan.disks[f]);
    }
    return out;
}
