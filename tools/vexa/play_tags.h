// The tags of a collection's files (title, composer, ripper, tracks, tagged length), read
// lazily on a thread of their own and kept in memory: the list shows at once with file
// names, fills in as the tags come, and a search runs on what is in memory, never the disk.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class tag_state_t : uint8_t { unread, read, bad };

struct file_tags_t {
    tag_state_t state = tag_state_t::unread;
    std::string title, composer, ripper;   // for the terminal: UTF-8 without control characters
    int tracks = 0;
    uint32_t length_ms = 0;   // all tracks' tagged lengths; 0 when some track has none
    std::string reason;       // why the file cannot load (bad)
};

struct tag_cache_t {
    std::vector<std::string> names;   // the collection's files
    std::vector<std::string> shown;   // their names for people (searched)
    std::mutex lock;                  // guards what follows
    std::vector<file_tags_t> tags;
    std::vector<std::string> keys;              // per file: its folded name and tags, for search
    size_t wanted_from = 0, wanted_count = 0;   // rows on screen: read those first
    size_t read_count = 0;
    uint64_t generation = 0;   // counts changes, so the screen knows when to redraw
    bool stop = false;
    std::thread reader;
};

// Starts reading the tags of `names` (on a thread of its own when `background`, else all of
// them before returning). Every key holds the name shown (`shown`) from the start.
void tags_start(tag_cache_t &c, std::vector<std::string> names, std::vector<std::string> shown, bool background);
// Stops the reader (a file being read is finished first).
void tags_stop(tag_cache_t &c);
// Asks for rows [from, from + count) first.
void tags_want(tag_cache_t &c, size_t from, size_t count);
// A copy of one file's tags.
file_tags_t tags_get(tag_cache_t &c, size_t file);
// Marks a file as unplayable (found by the player), or sets what the player learnt of it.
void tags_set(tag_cache_t &c, size_t file, const file_tags_t &t);
// The files, in collection order, whose key matches every word of `query` (all for an
// empty query).
std::vector<size_t> tags_search(tag_cache_t &c, const std::string &query);
// How many files have been read, and the change counter.
size_t tags_read_count(tag_cache_t &c);
uint64_t tags_generation(tag_cache_t &c);
