// The order `vexa play` goes through a collection: its files in the order given or shuffled,
// each file's tracks in turn, and what comes after the end (stop, all again, or the same track
// again). Files that cannot load are marked and passed over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class repeat_t { none, all, one };

// Where the playlist is: a file (its index in the collection) and a track of it (1-based;
// -1: its last, for going back into a file whose track count is not known yet).
struct list_cursor_t {
    size_t file = 0;
    int track = 1;
    bool operator==(const list_cursor_t &o) const { return file == o.file && track == o.track; }
};

struct playlist_t {
    std::vector<size_t> order;   // collection indices in playing order
    std::vector<bool> bad;       // per collection index: failed to load
    repeat_t repeat = repeat_t::none;
    bool shuffled = false;
    uint64_t seed = 0;
};

// A playlist of `files` files in their order.
playlist_t list_make(size_t files, repeat_t repeat);
// Shuffles the order (keeping `keep_first` at the front, so the file playing stays where it
// is) or puts it back in collection order.
void list_shuffle(playlist_t &l, bool on, size_t keep_first, uint64_t seed);

// What follows `at` (whose file has `tracks` tracks): its next track, else the next good
// file's first track. `automatic` is the end of a track (repeat one plays it again); a key
// press is not. False at the end of the playlist (with repeat all: never, unless every file
// is bad).
bool list_next(const playlist_t &l, list_cursor_t at, int tracks, bool automatic, list_cursor_t &out);
// What comes before `at`: its previous track, else the previous good file's last track
// (track -1); the first track of the playlist's first file has none (with repeat all: the
// last file's).
bool list_prev(const playlist_t &l, list_cursor_t at, list_cursor_t &out);
// The position of collection index `file` in the playing order.
size_t list_position(const playlist_t &l, size_t file);
// The good files left: false when every file is bad.
bool list_any_good(const playlist_t &l);
