// The oscilloscope's sound: pulled in chunks, kept in sliding buffers.
#include "tools/vexa/scope_feed.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t CHUNK = 4096;
constexpr int BINS = 512;              // of 64 sample units each
constexpr int SOUNDING = 64;           // samples below this count as silence
constexpr double LOUD_SHARE = 0.999;   // a voice's loudness: what this share of its sounding samples stays below

// The level below which LOUD_SHARE of the sounding samples lie, from their histogram.
int loudness(const std::vector<uint64_t> &bins)
{
    uint64_t all = 0;
    for (uint64_t b : bins)
        all += b;
    uint64_t seen = 0;
    for (int i = 0; i < BINS; ++i) {
        seen += bins[size_t(i)];
        if (double(seen) >= LOUD_SHARE * double(all))
            return (i + 1) * 64;
    }
    return 0;
}

// Up to `n` frames of the track (and their stems) into `mix` and `to`, silence once it is
// over: the count, or -1 with `reason`.
int pull(session_t &s, int track, bool replay, bool &over, uint32_t *mix, int16_t *const *to, size_t n,
         std::string &reason)
{
    if (over && session_pass_used_up(s)) {
        std::fill(mix, mix + n, 0u);
        for (int k = 0; k < PLYR_STEMS; ++k)
            if (to[k])
                std::fill(to[k], to[k] + n, int16_t(0));
        return int(n);
    }
    int status;
    const int k = session_pull_stems(s, mix, to, int(n), status, reason);
    if (k < 0)
        return -1;
    if (status & PLYR_END) {
        if (replay)
            plyr_play(s.plyr, track);
        else
            over = true;
    } else if (status & PLYR_STOP) {
        reason = "playing stopped";
        return -1;
    }
    return k;
}

}   // namespace

void scope_feed_start(scope_feed_t &f, session_t &s, int track, bool replay, int64_t lead)
{
    f.s = &s;
    f.track = track;
    f.replay = replay;
    f.over = false;
    f.base = -lead;
    f.mix.assign(size_t(lead), 0);
    for (auto &v : f.stem)
        v.assign(size_t(lead), 0);
}

bool scope_feed_reach(scope_feed_t &f, int64_t end, std::string &reason)
{
    while (f.base + int64_t(f.mix.size()) < end) {
        const size_t at = f.mix.size();
        f.mix.resize(at + CHUNK);
        int16_t *to[PLYR_STEMS];
        for (int k = 0; k < PLYR_STEMS; ++k) {
            f.stem[k].resize(at + CHUNK);
            to[k] = f.stem[k].data() + at;
        }
        const int n = pull(*f.s, f.track, f.replay, f.over, f.mix.data() + at, to, CHUNK, reason);
        if (n < 0)
            return false;
        f.mix.resize(at + size_t(n));
        for (auto &v : f.stem)
            v.resize(at + size_t(n));
    }
    return true;
}

void scope_feed_drop(scope_feed_t &f, int64_t before)
{
    const int64_t n = std::min<int64_t>(before - f.base, int64_t(f.mix.size()));
    // Now and then, not at every frame: the buffers move as a whole.
    if (n < int64_t(8 * CHUNK))
        return;
    f.mix.erase(f.mix.begin(), f.mix.begin() + n);
    for (auto &v : f.stem)
        v.erase(v.begin(), v.begin() + n);
    f.base += n;
}

bool scope_feed_scan(session_t &s, int track, uint64_t frames, uint32_t &heard, int peak[PLYR_STEMS],
                     std::string &reason)
{
    std::vector<uint32_t> mix(CHUNK);
    std::vector<int16_t> stems(size_t(PLYR_STEMS) * CHUNK);
    int16_t *to[PLYR_STEMS];
    std::vector<std::vector<uint64_t>> bins(PLYR_STEMS, std::vector<uint64_t>(BINS));
    for (int k = 0; k < PLYR_STEMS; ++k)
        to[k] = stems.data() + size_t(k) * CHUNK;
    bool over = false;
    for (uint64_t done = 0; done < frames && !over;) {
        const int n =
            pull(s, track, false, over, mix.data(), to, size_t(std::min<uint64_t>(CHUNK, frames - done)), reason);
        if (n < 0)
            return false;
        for (int k = 0; k < PLYR_STEMS; ++k)
            for (int i = 0; i < n; ++i) {
                const int a = std::abs(int(to[k][i]));
                if (a >= SOUNDING)
                    ++bins[size_t(k)][size_t(std::min(a / 64, BINS - 1))];
            }
        done += uint64_t(n);
    }
    for (int k = 0; k < PLYR_STEMS; ++k)
        peak[k] = loudness(bins[size_t(k)]);
    heard = plyr_stems_heard(s.plyr) & plyr_stems_present(s.plyr);
    s.pass_pos = s.pass_len = 0;   // what the session took of the scan is not played
    return session_start(s, track, reason);
}
