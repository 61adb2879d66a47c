// The tag reader: loads each file as the player would (so a file that cannot play is known
// before its turn), keeps its texts and frees the disk at once.
#include "tools/vexa/play_tags.h"

#include "tools/vexa/play_input.h"
#include "tools/vexa/play_search.h"
#include "tools/vexa/text.h"

#include "files/vexa_msg.h"

#include <algorithm>

using namespace vexa;

namespace {

// Runs without touching the cache, so the reader can call it with the lock released. The disk
// belongs to this function: its texts are copied into the result's strings before VEXAfree. A
// failed load returns early with only the state and reason set.
file_tags_t read_tags(const std::string &name)
{
    file_tags_t t;
    std::string reason;
    disk_t *disk = input_load(name, reason);
    if (!disk) {
        t.state = tag_state_t::bad;
        t.reason = reason;
        return t;
    }
    t.state = tag_state_t::read;
    const music_t &first = disk->musics[0];
    t.title = text_for_terminal(disk->name && *disk->name ? disk->name : first.name);
    t.composer = text_for_terminal(first.composer && *first.composer ? first.composer : first.author);
    t.ripper = text_for_terminal(disk->ripper);
    t.tracks = disk->nb_musics;
    uint64_t total = 0;
    for (int i = 0; i < disk->nb_musics; ++i) {
        // One track without frames voids the whole sum: 60000 ms plus an untagged track gives 0,
        // not 60000.
        if (!disk->musics[i].frames) {
            total = 0;
            break;
        }
        total += disk->musics[i].time_ms;
    }
    // The sum is 64-bit so that it cannot wrap; one that does not fit below UINT32_MAX is stored
    // as 0, the same as unknown.
    t.length_ms = total < UINT32_MAX ? uint32_t(total) : 0;
    VEXAfree(disk);
    return t;
}

std::string key_of(const std::string &shown, const file_tags_t &t)
{
    return search_key({shown, t.title, t.composer, t.ripper});
}

// The next file to read: an unread one on screen, else the first unread one. False when all
// are read.
bool pick(tag_cache_t &c, size_t &next, size_t &scan)
{
    // The caller holds the lock. `scan` lives in the caller and only moves forward: with rows 5 to
    // 7 wanted and nothing read, the picks are 5, 6, 7, then 0, 1 and so on, and the scan later
    // steps over 5 to 7.
    const size_t n = c.tags.size();
    for (size_t i = c.wanted_from; i < std::min(n, c.wanted_from + c.wanted_count); ++i)
        if (c.tags[i].state == tag_state_t::unread) {
            next = i;
            return true;
        }
    while (scan < n && c.tags[scan].state != tag_state_t::unread)
        ++scan;
    next = scan;
    return scan < n;
}

void reader(tag_cache_t *c)
{
    size_t scan = 0;
    std::unique_lock<std::mutex> hold(c->lock);
    for (;;) {
        size_t i;
        if (c->stop || !pick(*c, i, scan))
            return;
        const std::string name = c->names[i];
        // Loading is slow, so the lock is dropped for it. `shown` can still be read below because
        // it is filled before the reader starts and not changed afterwards.
        hold.unlock();
        file_tags_t t = read_tags(name);
        std::string key = key_of(c->shown[i], t);
        hold.lock();
        // tags_set may have filled this entry during the load; its result wins, and the file is
        // not counted twice.
        if (c->tags[i].state == tag_state_t::unread) {
            c->tags[i] = std::move(t);
            c->keys[i] = std::move(key);
            ++c->read_count;
            ++c->generation;
        }
    }
}

}   // namespace

void tags_start(tag_cache_t &c, std::vector<std::string> names, std::vector<std::string> shown, bool background)
{
    c.names = std::move(names);
    c.shown = std::move(shown);
    // Gives every file an entry, empty if need be, since `shown` is indexed by file number without
    // a check.
    c.shown.resize(c.names.size());
    c.tags.assign(c.names.size(), file_tags_t{});
    c.keys.resize(c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i)
        c.keys[i] = search_key({c.shown[i]});
    // The thread keeps a pointer to `c`, so `c` must stay in place until tags_stop has joined it.
    // Without a thread the same loop runs here and takes the lock itself, so the caller must not
    // hold it.
    if (background)
        c.reader = std::thread(reader, &c);
    else
        reader(&c);
}

void tags_stop(tag_cache_t &c)
{
    {
        // The lock is released before the join: the reader needs it to store its last result and
        // see `stop`, and would otherwise deadlock.
        std::lock_guard<std::mutex> hold(c.lock);
        c.stop = true;
    }
    if (c.reader.joinable())
        c.reader.join();
}

void tags_want(tag_cache_t &c, size_t from, size_t count)
{
    std::lock_guard<std::mutex> hold(c.lock);
    c.wanted_from = from;
    c.wanted_count = count;
}

file_tags_t tags_get(tag_cache_t &c, size_t file)
{
    std::lock_guard<std::mutex> hold(c.lock);
    return file < c.tags.size() ? c.tags[file] : file_tags_t{};
}

void tags_set(tag_cache_t &c, size_t file, const file_tags_t &t)
{
    std::lock_guard<std::mutex> hold(c.lock);
    if (file >= c.tags.size())
        return;
    // Only a file's first result counts as read; replacing a later one still raises the
    // generation.
    if (c.tags[file].state == tag_state_t::unread)
        ++c.read_count;
    c.tags[file] = t;
    c.keys[file] = key_of(c.shown[file], t);
    ++c.generation;
}

std::vector<size_t> tags_search(tag_cache_t &c, const std::string &query)
{
    const std::vector<std::string> words = search_words(query);
    std::vector<size_t> found;
    std::lock_guard<std::mutex> hold(c.lock);
    // The lock stays held for the whole pass, as the reader replaces keys while it runs.
    for (size_t i = 0; i < c.keys.size(); ++i)
        if (search_match(c.keys[i], words))
            found.push_back(i);
    return found;
}

size_t tags_read_count(tag_cache_t &c)
{
    std::lock_guard<std::mutex> hold(c.lock);
    return c.read_count;
}

uint64_t tags_generation(tag_cache_t &c)
{
    std::lock_guard<std::mutex> hold(c.lock);
    return c.generation;
}
