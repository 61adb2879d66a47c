// The song-end search. The emulated machine is deterministic: once its state equals the
// state of an earlier pass, everything after repeats. Each pass's state is hashed (the
// CPU, the chips' shadow registers and the memory blocks the tune changes in its first
// seconds, found by comparing memory with its state after init) and looked up among the
// earlier passes' hashes; a match is then compared in full by playing the track again to
// the earlier pass. A full comparison that fails widens the hashed memory by the blocks
// that differed and the search starts again. Beside it run two weaker signs: a repeat of
// the chips' register writes (pass by pass, over at least REPEAT_MIN_MS) and silence.
#include "player/plyr_song.h"

#include "chips/mixer.h"
#include "files/vexa_msg.h"
#include "player/internal/plyr_internal.h"
#include "player/internal/song_watch.h"
#include "player/internal/stems.h"

#include <cstring>

using namespace vexa;

namespace {

constexpr uint32_t DEFAULT_SEARCH_MS = 15 * 60 * 1000;
constexpr uint32_t MAX_PASSES = 1u << 20;
constexpr uint32_t PROBE_MS = 5000;   // the tune's working memory shows in its first seconds
constexpr int MAX_ATTEMPTS = 4;       // searches with widened memory before giving up on loops
constexpr uint32_t SILENCE_MS = 5000;
constexpr int SILENCE_LEVEL = 16;           // a sample this close to 0 is silence (-66 dBFS)
constexpr uint32_t REPEAT_MIN_MS = 20000;   // shorter repeats are bars and patterns, not the song
constexpr uint32_t REPEAT_WINDOW_MS = 10000;
constexpr uint64_t WINDOW_BASE = 0x100000001B3ull;
// A state that comes back this soon after the start is a steady sound (a held tone, a
// replay that only idles), not a song with an end.
constexpr uint32_t STEADY_MS = 2000;

// Open-addressing map from 64-bit keys to pass numbers; keeps the first pass of a key.
struct pass_map_t {
    uint64_t *keys;
    uint32_t *passes;   // pass + 1, 0 = empty
    uint32_t mask;
};

bool map_find(const pass_map_t &m, uint64_t key, uint32_t &pass)
{
    for (uint32_t i = uint32_t(key) & m.mask;; i = (i + 1) & m.mask) {
        if (!m.passes[i])
            return false;
        if (m.keys[i] == key) {
            pass = m.passes[i] - 1;
            return true;
        }
    }
}

void map_add(pass_map_t &m, uint64_t key, uint32_t pass)
{
    uint32_t i = uint32_t(key) & m.mask;
    while (m.passes[i]) {
        if (m.keys[i] == key)
            return;
        i = (i + 1) & m.mask;
    }
    m.keys[i] = key;
    m.passes[i] = pass + 1;
}

void map_clear(pass_map_t &m) { std::memset(m.passes, 0, (size_t(m.mask) + 1) * sizeof *m.passes); }

struct search_t {
    plyr_t *p;
    int track;
    uint32_t hz;
    uint32_t max_passes;
    uint32_t passes_run;
    uint8_t *initial;    // the state after init
    uint8_t *snapshot;   // the state of a pass that may start a loop
    uint8_t *marks;      // per memory block: changed by the tune
    uint32_t *blocks;    // the marked blocks, listed
    uint32_t nblocks;
    uint64_t *writes;   // per pass: the hash of the chips' writes
    uint32_t *frames;   // a pass's frames, looked at for sound
    pass_map_t states, windows;
};

uint32_t ms_passes(const search_t &s, uint32_t ms) { return uint32_t(uint64_t(ms) * s.hz / 1000); }

uint32_t passes_ms(const search_t &s, uint32_t passes) { return uint32_t(uint64_t(passes) * 1000 / s.hz); }

// The track from its start, watched, without an end of its own.
bool start(search_t &s)
{
    song_watch_stop();
    if (plyr_play(s.p, s.track) < 0 || apply_change_track(s.p) != PLYR_CHANGE || !s.p->cur_music)
        return false;
    s.p->track_frames = s.p->play_end = PLYR_NO_END;
    s.p->track_passes = 0;
    song_watch_start();
    song_watch_pass_writes();
    return true;
}

// One pass through the player as a host would take it; `loud` tells whether it made sound.
bool run_pass(search_t &s, bool &loud)
{
    plyr_t *p = s.p;
    loud = false;
    uint32_t before = p->pass_count;
    while (p->pass_count == before) {
        int want = p->mix_left > 0 ? p->mix_left : int(p->pass_frames);
        int r = plyr_process(p, s.frames, want);
        if (r < 0 || (r & (PLYR_CHANGE | PLYR_STOP)))
            return false;
        for (int i = 0; i < want && !loud; ++i) {
            int l = int16_t(s.frames[i] & 0xFFFF), rr = int16_t(s.frames[i] >> 16);
            loud = l > SILENCE_LEVEL || l < -SILENCE_LEVEL || rr > SILENCE_LEVEL || rr < -SILENCE_LEVEL;
        }
    }
    ++s.passes_run;
    return true;
}

bool run_passes(search_t &s, uint32_t n)
{
    bool loud;
    for (uint32_t i = 0; i < n; ++i)
        if (!run_pass(s, loud))
            return false;
    return true;
}

void list_blocks(search_t &s)
{
    s.nblocks = 0;
    for (uint32_t b = 0; b < song_state_blocks(); ++b)
        if (s.marks[b])
            s.blocks[s.nblocks++] = b;
}

// The memory the tune changes in its first seconds.
bool probe(search_t &s)
{
    if (!start(s))
        return false;
    song_state_copy(s.initial);
    uint32_t n = ms_passes(s, PROBE_MS);
    if (n > s.max_passes)
        n = s.max_passes;   // no further than the search was asked to look
    for (uint32_t i = 1; i <= n && !s.p->run_faults; ++i) {
        if (!run_passes(s, 1))
            return false;
        if ((i & (i - 1)) == 0 || i % 25 == 0 || i == n)
            song_state_mark_differing(s.initial, s.marks);
    }
    list_blocks(s);
    return true;
}

// Whether the state at pass `q`, the machine's now, equals the state at pass `p` in full;
// when it does not, the blocks that differ join the hashed memory. The state at q is kept
// and the track played again only to p, so a check costs p passes, not q.
bool same_state(search_t &s, uint32_t p, bool &failed)
{
    song_state_copy(s.snapshot);
    failed = !start(s) || !run_passes(s, p);
    if (failed)
        return false;
    if (song_state_equal(s.snapshot))
        return true;
    song_state_mark_differing(s.snapshot, s.marks);
    list_blocks(s);
    return false;
}

// A repeat of the chips' writes: in flight from `start` with `period` until it has held
// for a whole period.
struct repeat_t {
    uint32_t start = 0, period = 0;
    bool confirmed = false;
    uint32_t pattern = 0;   // a shorter period the writes were seen to have: its multiples are no song
};

// Whether writes[from, to) repeat with `period`.
bool repeats(const search_t &s, uint32_t from, uint32_t to, uint32_t period)
{
    for (uint32_t j = from; j + period < to; ++j)
        if (s.writes[j] != s.writes[j + period])
            return false;
    return true;
}

// The shortest period below `min` that divides `period` and that writes[from, to) repeat
// with, or 0: then a match at `period` is only a pattern played over and over.
uint32_t pattern_in(const search_t &s, uint32_t from, uint32_t to, uint32_t period, uint32_t min)
{
    for (uint32_t d = 1; d < min && d < period; ++d)
        if (period % d == 0 && repeats(s, from, to, d))
            return d;
    return 0;
}

// Pass q's writes are in: follows the repeat in flight or looks for a new one.
void follow_repeat(search_t &s, repeat_t &r, uint32_t q, uint64_t &window, uint64_t base_w)
{
    const uint32_t w = ms_passes(s, REPEAT_WINDOW_MS), min = ms_passes(s, REPEAT_MIN_MS);
    const uint32_t i = q - 1;   // index of the writes just in
    window = window * WINDOW_BASE + s.writes[i];
    if (i >= w)
        window -= s.writes[i - w] * base_w;
    if (r.confirmed)
        return;
    if (r.period) {
        if (s.writes[i] != s.writes[i - r.period])
            r = {0, 0, false, r.pattern};
        else if (i >= r.start + 2 * r.period - 1)
            r.confirmed = true;
        return;
    }
    if (q < w || w == 0)
        return;
    uint32_t end;
    if (!map_find(s.windows, window, end)) {
        map_add(s.windows, window, q);
        return;
    }
    uint32_t period = q - end;
    if (period < min || (r.pattern && period % r.pattern == 0) ||
        std::memcmp(s.writes + end - w, s.writes + q - w, w * sizeof *s.writes) != 0)
        return;
    uint32_t x = end - w;
    while (x > 0 && s.writes[x - 1] == s.writes[x - 1 + period])
        --x;
    if (uint32_t d = pattern_in(s, x, q, period, min)) {
        r.pattern = d;
        return;
    }
    r = {x, period, i >= x + 2 * period - 1, 0};
}

void found(search_t &s, plyr_song_end_t &out, int32_t method, uint32_t start, uint32_t period)
{
    out.method = method;
    out.length_ms = passes_ms(s, start + period);
    out.loop_start_ms = period ? passes_ms(s, start) : 0;
    out.loop_ms = passes_ms(s, period);
}

// One search over the whole time with the memory hashed so far. False when it must start
// again (a full comparison failed) or the player failed (`failed`).
bool search(search_t &s, plyr_song_end_t &out, bool last_attempt, bool &failed)
{
    failed = !start(s);
    if (failed)
        return true;
    map_clear(s.states);
    map_clear(s.windows);
    map_add(s.states, song_state_hash(s.blocks, s.nblocks), 0);
    const uint32_t silence = ms_passes(s, SILENCE_MS);
    uint64_t base_w = 1, window = 0;
    for (uint32_t k = 0; k < ms_passes(s, REPEAT_WINDOW_MS); ++k)
        base_w *= WINDOW_BASE;
    repeat_t repeat;
    bool heard = false;
    uint32_t quiet_from = UINT32_MAX;
    for (uint32_t q = 1; q <= s.max_passes; ++q) {
        bool loud;
        if ((failed = !run_pass(s, loud)))
            return true;
        // A replay that the emulator's run bound cuts short takes that bound for every pass
        // and plays nothing a search could measure.
        if (s.p->run_faults)
            return true;
        s.writes[q - 1] = song_watch_pass_writes();
        if (loud)
            heard = true, quiet_from = UINT32_MAX;
        else if (quiet_from == UINT32_MAX)
            quiet_from = q - 1;
        if (heard && quiet_from != UINT32_MAX && q - quiet_from >= silence) {
            found(s, out, PLYR_SONG_END_SILENCE, quiet_from, 0);
            return true;
        }
        follow_repeat(s, repeat, q, window, base_w);
        if (repeat.confirmed && q >= repeat.start + 3 * repeat.period) {
            found(s, out, PLYR_SONG_END_REPEAT, repeat.start, repeat.period);
            return true;
        }
        if (last_attempt)
            continue;
        uint64_t h = song_state_hash(s.blocks, s.nblocks);
        uint32_t p;
        if (!map_find(s.states, h, p)) {
            map_add(s.states, h, q);
            continue;
        }
        if (same_state(s, p, failed)) {
            if (q >= ms_passes(s, STEADY_MS))
                found(s, out, PLYR_SONG_END_LOOP, p, q - p);
            return true;
        }
        return failed;
    }
    if (repeat.confirmed)
        found(s, out, PLYR_SONG_END_REPEAT, repeat.start, repeat.period);
    return true;
}

template <typename T> bool take(T *&p, size_t count)
{
    p = static_cast<T *>(VEXAalloc(int32_t(count * sizeof(T))));
    if (p)
        std::memset(p, 0, count * sizeof(T));
    return p != nullptr;
}

bool allocate(search_t &s)
{
    uint32_t size = 1;
    while (size < 2 * s.max_passes + 2)
        size <<= 1;
    s.states.mask = s.windows.mask = size - 1;
    const size_t state = song_state_size(), nb = song_state_blocks();
    return take(s.initial, state) && take(s.snapshot, state) && take(s.marks, nb) && take(s.blocks, nb) &&
           take(s.writes, s.max_passes) && take(s.frames, MIX_BUFFER_FRAMES) && take(s.states.keys, size) &&
           take(s.states.passes, size) && take(s.windows.keys, size) && take(s.windows.passes, size);
}

void release(search_t &s)
{
    void *blocks[] = {s.initial, s.snapshot,    s.marks,         s.blocks,       s.writes,
                      s.frames,  s.states.keys, s.states.passes, s.windows.keys, s.windows.passes};
    for (void *b : blocks)
        if (b)
            VEXAfree(b);
}

}   // namespace

// One play is the music's frames, after which the part from the loop frame on repeats.
bool plyr_file_loop(const music_t *m, plyr_song_end_t *out)
{
    if (!m || !out || !m->frames || !m->loop_passes || m->loop_passes > m->frames || !m->replay_hz)
        return false;
    *out = {};
    out->method = PLYR_SONG_END_LOOP;
    out->length_ms = uint32_t(uint64_t(m->frames) * 1000 / m->replay_hz);
    out->loop_start_ms = uint32_t(uint64_t(m->frames - m->loop_passes) * 1000 / m->replay_hz);
    out->loop_ms = out->length_ms - out->loop_start_ms;
    return true;
}

int plyr_song_end(plyr_t *plyr, int track, uint32_t max_ms, plyr_song_end_t *out)
{
    if (!plyr || !plyr->disk || !out)
        return -1;
    *out = {};
    if (track == 0)
        track = plyr->disk->default_music + 1;
    // A music whose file gives its loop needs no search.
    if (track >= 1 && track <= plyr->disk->nb_musics && plyr_file_loop(&plyr->disk->musics[track - 1], out)) {
        song_watch_stop();
        if (plyr_play(plyr, track) < 0 || apply_change_track(plyr) != PLYR_CHANGE)
            return -1;
        return 0;
    }
    search_t s = {};
    s.p = plyr;
    s.track = track;
    // The search hears only the mix: stems wait for the track's start that ends it.
    const bool stems = stems_set_enabled(false);
    if (!start(s)) {
        song_watch_stop();
        stems_set_enabled(stems);
        return -1;
    }
    s.hz = plyr->cur_music->replay_hz;
    uint64_t passes = uint64_t(max_ms ? max_ms : DEFAULT_SEARCH_MS) * s.hz / 1000;
    s.max_passes = uint32_t(passes < MAX_PASSES ? passes : MAX_PASSES);
    bool ok = allocate(s);
    if (!ok)
        VEXAerror_add("plyr_song_end : out of memory");
    bool failed = !ok || !probe(s);
    for (int attempt = 0; !failed && !plyr->run_faults && attempt <= MAX_ATTEMPTS; ++attempt)
        if (search(s, *out, attempt == MAX_ATTEMPTS, failed))
            break;
    out->passes = s.passes_run;
    release(s);
    song_watch_stop();
    stems_set_enabled(stems);
    // The player is left where a host starting the track would find it.
    if (plyr_play(plyr, track) < 0 || apply_change_track(plyr) != PLYR_CHANGE)
        return -1;
    if (failed)
        *out = {};
    return failed ? VEXAerror_add("plyr_song_end(%d) : the track failed while searching", track) : 0;
}
