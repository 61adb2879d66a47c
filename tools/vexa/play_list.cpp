// The playlist's moves, on positions in the playing order.
#include "tools/vexa/play_list.h"

#include <algorithm>
#include <numeric>
#include <random>

// Steps through a collection by file and track. `order` maps positions to files, while `bad` and
// the cursors use file indices, so a shuffle leaves both valid. list_next and list_prev try the
// file's own tracks first, then have good_neighbour search from its position for a file not marked
// bad. list_make sizes `order` and `bad` alike, which the other functions rely on.
playlist_t list_make(size_t files, repeat_t repeat)
{
    playlist_t l;
    l.order.resize(files);
    std::iota(l.order.begin(), l.order.end(), size_t(0));
    l.bad.assign(files, false);
    l.repeat = repeat;
    return l;
}

void list_shuffle(playlist_t &l, bool on, size_t keep_first, uint64_t seed)
{
    l.shuffled = on;
    l.seed = seed;
    // Starting from collection order makes the result depend on the seed, not on an earlier
    // shuffle.
    std::iota(l.order.begin(), l.order.end(), size_t(0));
    if (!on || l.order.empty())
        return;
    std::mt19937_64 rng(seed);
    std::shuffle(l.order.begin(), l.order.end(), rng);
    // The kept file trades places with the first: {2, 0, 1} keeping 1 becomes {1, 0, 2}.
    if (keep_first < l.order.size())
        std::iter_swap(l.order.begin(), std::find(l.order.begin(), l.order.end(), keep_first));
}

size_t list_position(const playlist_t &l, size_t file)
{
    return size_t(std::find(l.order.begin(), l.order.end(), file) - l.order.begin());
}

bool list_any_good(const playlist_t &l) { return std::find(l.bad.begin(), l.bad.end(), false) != l.bad.end(); }

namespace {

// The good file `step` (+1 or -1) positions on from position `pos`, wrapping with repeat all.
bool good_neighbour(const playlist_t &l, size_t pos, int step, size_t &file)
{
    const size_t n = l.order.size();
    // k reaches n, so with repeat all a lone good file is found again as its own neighbour.
    for (size_t k = 1; k <= n; ++k) {
        const long at = long(pos) + step * long(k);
        if ((at < 0 || at >= long(n)) && l.repeat != repeat_t::all)
            return false;
        // % keeps a negative sign, hence the added n: at = -1 with n = 5 gives position 4, the
        // last.
        const size_t p = size_t((at % long(n) + long(n)) % long(n));
        if (!l.bad[l.order[p]]) {
            file = l.order[p];
            return true;
        }
    }
    return false;
}

}   // namespace

bool list_next(const playlist_t &l, list_cursor_t at, int tracks, bool automatic, list_cursor_t &out)
{
    if (l.order.empty())
        return false;
    if (automatic && l.repeat == repeat_t::one && !l.bad[at.file]) {
        out = at;
        return true;
    }
    // A track of -1 has no known number to count on from, so it moves to the next file.
    if (at.track >= 1 && at.track < tracks) {
        out = {at.file, at.track + 1};
        return true;
    }
    size_t file;
    if (!good_neighbour(l, list_position(l, at.file), +1, file))
        return false;
    out = {file, 1};
    return true;
}

bool list_prev(const playlist_t &l, list_cursor_t at, list_cursor_t &out)
{
    if (l.order.empty())
        return false;
    if (at.track > 1) {
        out = {at.file, at.track - 1};
        return true;
    }
    size_t file;
    if (!good_neighbour(l, list_position(l, at.file), -1, file))
        return false;
    out = {file, -1};
    return true;
}
