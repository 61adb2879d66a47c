// The decks: the audio thread pulls the playing one and steps over to the prepared one at
// the end of a track; the worker prepares the other; the main thread asks for tracks. A
// deck's state says who owns it: FREE and PREPARING the worker, READY whoever takes it first
// (the audio thread at a track's end, the main thread for a jump, or a new request dropping
// it), PLAYING the audio thread and, with the device locked, the main thread.
#include "tools/vexa/play_deck.h"

#include "player/plyr_machine.h"
#include "player/plyr_stems.h"
#include "tools/vexa/scope_feed.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr uint32_t SCAN_SECONDS = 10;   // of a track played ahead to find the voices it uses

int16_t scaled(int16_t v, int volume)
{
    const int32_t x = int32_t(v) * volume / 100;
    return int16_t(std::clamp(x, -32768, 32767));
}

// The prepared deck becomes the playing one; false when none is ready. The calling thread
// is left bound to its machine.
bool swap_to_ready(decks_t &d)
{
    const int next = 1 - d.playing.load();
    deck_t &nx = d.deck[next];
    int expect = DECK_READY;
    if (!nx.state.compare_exchange_strong(expect, DECK_PLAYING))
        return false;
    deck_t &old = d.deck[d.playing.load()];
    d.playing = next;
    plyr_machine_bind(nx.machine);
    plyr_voice_mask(d.mask.load());
    old.state = DECK_FREE;
    ++d.swaps;
    d.wake.notify_all();
    if (d.notify)
        d.notify();
    return true;
}

// Loads and starts a track on `k` and settles its length; the worker, bound to its machine.
bool prepare(decks_t &d, deck_t &k, const deck_request_t &r, std::string &reason)
{
    if (k.session.plyr)
        plyr_stems_enable(k.session.plyr, 0);   // the length search has no use for them
    disk_t *disk = d.load(r.at.file, reason);
    if (!disk || !session_load_disk(k.session, disk, reason))
        return false;
    plyr_t *p = k.session.plyr;
    const int count = p->disk->nb_musics;
    const int track = r.at.track == -1 ? count : r.at.track;
    if (track > count) {
        reason = "no track " + std::to_string(track) + " (the file has " + std::to_string(count) + ")";
        return false;
    }
    if (!session_start(k.session, track, reason))
        return false;
    const int started = p->cur_track;
    const auto key = std::make_pair(r.at.file, started);
    auto known = d.lengths.find(key);
    if (known == d.lengths.end()) {
        song_length_t l;
        if (!song_length_find(k.session, false, l, reason))
            return false;
        known = d.lengths.emplace(key, l).first;
        // The search leaves the track to be started again.
        if (l.searched && !session_start(k.session, started, reason))
            return false;
    }
    k.length = known->second;
    k.used = 0;
    if (d.stems) {
        // Stems are made for a track that starts after they are on; the scan of its first
        // seconds (which voices sound, how loud) starts it again.
        if (plyr_stems_enable(p, 1) != 0 || !session_start(k.session, started, reason) ||
            !scope_feed_scan(k.session, started, uint64_t(SCAN_SECONDS) * p->sampling_rate, k.used, k.loudness, reason))
            return false;
    }
    if (!song_length_is_players(k.length, p->cur_music, 1))
        plyr_track_length(p, k.length.ms);
    k.at = {r.at.file, started};
    k.tracks = count;
    k.request = r.id;
    k.frames = 0;
    k.end_seen = k.over = false;
    k.told = {};
    return true;
}

void worker(decks_t *d)
{
    std::unique_lock<std::mutex> hold(d->lock);
    for (;;) {
        // The audio thread frees a deck without taking the lock (it must not wait), so its
        // wake may come just before this wait: the wait looks again now and then.
        const auto can_start = [&] {
            return d->stop || (d->want.id != 0 && d->deck[1 - d->playing.load()].state.load() == DECK_FREE);
        };
        if (!d->wake.wait_for(hold, std::chrono::milliseconds(50), can_start))
            continue;
        if (d->stop)
            return;
        deck_t &k = d->deck[1 - d->playing.load()];
        const deck_request_t r = d->want;
        d->want.id = 0;
        k.state = DECK_PREPARING;
        hold.unlock();
        std::string reason;
        plyr_machine_bind(k.machine);
        const bool ok = prepare(*d, k, r, reason);
        plyr_machine_bind(nullptr);
        hold.lock();
        if (ok && d->want.id == 0) {
            k.state = DECK_READY;
        } else {
            k.state = DECK_FREE;   // failed, or already replaced by a newer request
            if (!ok && d->want.id == 0) {
                d->failed = r;
                d->failure = reason;
            }
        }
        if (d->notify)
            d->notify();
    }
}

}   // namespace

bool decks_open(decks_t &d, uint32_t rate, std::string &reason)
{
    d.stem_frames.assign(size_t(PLYR_STEMS) * DECK_PULL_FRAMES, 0);
    for (deck_t &k : d.deck) {
        k.machine = plyr_machine_new();
        if (!k.machine) {
            reason = "out of memory";
            return false;
        }
        plyr_machine_bind(k.machine);
        const bool ok = session_open(k.session, rate, reason) && (!d.stems || session_stems(k.session, reason));
        plyr_machine_bind(nullptr);
        if (!ok)
            return false;
    }
    for (int st = 0; st < PLYR_STEMS; ++st)
        d.stem_ptrs[st] = d.stem_frames.data() + size_t(st) * DECK_PULL_FRAMES;
    d.deck[0].over = true;   // nothing plays until the first track is ready
    d.deck[0].state = DECK_PLAYING;
    d.mask = plyr_voice_mask(-1);
    d.worker = std::thread(worker, &d);
    return true;
}

void decks_close(decks_t &d)
{
    {
        std::lock_guard<std::mutex> hold(d.lock);
        d.stop = true;
    }
    d.wake.notify_all();
    if (d.worker.joinable())
        d.worker.join();
    for (deck_t &k : d.deck) {
        if (!k.machine)
            continue;
        plyr_machine_bind(k.machine);
        if (k.session.plyr)
            session_close(k.session);
        plyr_machine_bind(nullptr);
        plyr_machine_free(k.machine);
        k.machine = nullptr;
    }
}

void decks_request(decks_t &d, const deck_request_t &r)
{
    deck_t &spare = d.deck[1 - d.playing.load()];
    std::lock_guard<std::mutex> hold(d.lock);
    int expect = DECK_READY;
    if (spare.state.load() == DECK_READY && spare.at == r.at) {
        spare.request = r.id;   // already there
        d.want.id = 0;
        d.jumps = r.jump;
        return;
    }
    spare.state.compare_exchange_strong(expect, DECK_FREE);   // not the one wanted
    d.want = r;
    d.jumps = r.jump;
    d.wake.notify_all();
}

void decks_cancel(decks_t &d)
{
    std::lock_guard<std::mutex> hold(d.lock);
    d.want.id = 0;
    d.jumps = false;
    int expect = DECK_READY;
    d.deck[1 - d.playing.load()].state.compare_exchange_strong(expect, DECK_FREE);
}

deck_request_t decks_take_failure(decks_t &d, std::string &reason)
{
    std::lock_guard<std::mutex> hold(d.lock);
    deck_request_t f = d.failed;
    reason.clear();
    reason.swap(d.failure);
    d.failed = {};
    return f;
}

void decks_fill(decks_t &d, int16_t *out, int frames)
{
    deck_t *cur = &d.deck[d.playing.load()];
    plyr_machine_bind(cur->machine);
    const int volume = d.volume;
    int16_t *at = out;
    int want = frames;
    while (want > 0) {
        if (cur->over) {
            if (!swap_to_ready(d))
                break;   // silence until the next track is ready
            cur = &d.deck[d.playing.load()];
            continue;
        }
        uint32_t buf[DECK_PULL_FRAMES];
        int status;
        std::string reason;
        const int n = session_pull_stems(cur->session, buf, d.stems ? d.stem_ptrs : nullptr,
                                         std::min(want, DECK_PULL_FRAMES), status, reason);
        if (n < 0) {
            cur->over = true;
            std::lock_guard<std::mutex> hold(d.lock);
            d.pull_failure = reason;
            continue;
        }
        if (status & PLYR_END)
            cur->end_seen = true;
        if ((status & (PLYR_CHANGE | PLYR_STOP)) || n == 0) {
            cur->over = true;   // the player went on by itself: the track is over
            continue;
        }
        for (int i = 0; i < n; ++i) {
            at[2 * i] = scaled(int16_t(buf[i] & 0xFFFF), volume);
            at[2 * i + 1] = scaled(int16_t(buf[i] >> 16), volume);
        }
        if (d.listen)
            d.listen(at, d.stems ? d.stem_ptrs : nullptr, plyr_stems_present(cur->session.plyr), n);
        at += 2 * n;
        cur->frames += uint64_t(n);
        want -= n;
        if (cur->end_seen)   // the call that wrote the track's last frame said so
            cur->over = true;
    }
    std::fill(at, at + 2 * want, int16_t(0));
    if (cur->over && d.notify)
        d.notify();
}

bool decks_jump_if_ready(decks_t &d)
{
    if (!d.jumps || d.deck[1 - d.playing.load()].state.load() != DECK_READY)
        return false;
    plyr_machine_t *before = plyr_machine_bind(nullptr);
    const bool done = swap_to_ready(d);
    plyr_machine_bind(before);
    if (done)
        d.jumps = false;
    return done;
}

deck_t &decks_playing(decks_t &d) { return d.deck[d.playing.load()]; }

deck_t *decks_ready(decks_t &d)
{
    deck_t &spare = d.deck[1 - d.playing.load()];
    return spare.state.load() == DECK_READY ? &spare : nullptr;
}

void decks_on_playing(decks_t &d, const std::function<void(deck_t &)> &f)
{
    deck_t &cur = decks_playing(d);
    plyr_machine_t *before = plyr_machine_bind(cur.machine);
    f(cur);
    plyr_machine_bind(before);
}

bool decks_seek(decks_t &d, uint64_t to_frames, std::string &reason)
{
    bool ok = true;
    decks_on_playing(d, [&](deck_t &cur) {
        if (!cur.session.plyr || !cur.session.plyr->cur_music || cur.over)
            return;
        ok = session_seek(cur.session, to_frames, reason);
        cur.frames = to_frames;
        cur.end_seen = false;
    });
    return ok;
}

void decks_set_mask(decks_t &d, int32_t mask)
{
    d.mask = mask;
    decks_on_playing(d, [&](deck_t &) { plyr_voice_mask(mask); });
}
