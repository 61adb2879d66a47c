// Tracks searched in parallel: a shared counter hands out the tracks, each worker takes
// the next until none is left.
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

struct scan_t {
    const disk_t &disk;
    std::vector<song_length_t> &out;
    std::atomic<int> next{0};
};

// One worker's player: made, started and shut down by the calling thread, run by the
// worker's. The library's resource folders are process-wide: players start and stop one
// after another, before and after the searches, so that no search reads a folder being set.
struct scan_player_t {
    plyr_machine_t *machine = nullptr;
    session_t s;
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

bool start_player(scan_player_t &w, const std::string &path, const char *shared, std::string &reason)
{
    w.machine = plyr_machine_new();
    if (!w.machine) {
        reason = "out of memory";
        return false;
    }
    plyr_machine_t *was = plyr_machine_bind(w.machine);
    plyr_init_t init = {};
    init.alloc_hook = library_alloc;
    init.free_hook = library_free;
    init.shared_path = shared;
    init.debug_hook = library_debug_hook();
    init.flags = PLYR_INIT_KEEP_CONFIG;
    VEXAerror_clear();
    w.s.plyr = plyr_init(&init);
    std::string why;
    w.loaded = w.s.plyr && session_load(w.s, path, why);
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
    for (int i; (i = scan.next.fetch_add(1)) < scan.disk.nb_musics;) {
        song_length_t &l = scan.out[size_t(i)];
        std::string why;
        if (!w.loaded || !session_start(w.s, i + 1, why) || !song_length_find(w.s, true, l, why))
            l = unplayable(scan.disk.musics[i], w.s.plyr->default_time_ms);
    }
    plyr_machine_bind(was);
}

}   // namespace

bool song_scan_file(const std::string &path, const disk_t &disk, std::vector<song_length_t> &out, std::string &reason)
{
    out.assign(size_t(disk.nb_musics), song_length_t{});
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<scan_player_t> players(size_t(std::max(1, std::min(disk.nb_musics, cores))));
    const char *shared = shared_folder();
    size_t started = 0;
    for (scan_player_t &w : players) {
        if (!start_player(w, path, shared, reason))
            break;
        ++started;
    }
    players.resize(started);   // fewer players search the same tracks
    if (players.empty())
        return false;
    scan_t scan{disk, out};
    std::vector<std::thread> threads;
    for (size_t w = 1; w < players.size(); ++w)
        threads.emplace_back(search_tracks, std::ref(scan), std::ref(players[w]));
    search_tracks(scan, players[0]);
    for (std::thread &t : threads)
        t.join();
    for (scan_player_t &w : players)
        stop_player(w);
    return true;
}
