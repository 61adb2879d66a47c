// Track lengths: the tag when there is one, else the library's song-end search.
#include "tools/vexa/song_length.h"

#include "tools/vexa/library.h"

#include <cstring>

namespace {

struct source_name_t {
    const char *source;
    const char *text;
};
constexpr source_name_t source_names[] = {
    {"tag", "tag"}, {"loop", "loop found"}, {"repeat", "repeat found"}, {"silence", "silence"}, {"default", "default"},
};

// Any method not listed, PLYR_SONG_END_NONE among them, comes out as "default".
const char *source_of(int32_t method)
{
    switch (method) {
    case PLYR_SONG_END_LOOP: return "loop";
    case PLYR_SONG_END_REPEAT: return "repeat";
    case PLYR_SONG_END_SILENCE: return "silence";
    default: return "default";
    }
}

}   // namespace

// Compares the text, not the pointers. A source outside the table comes back as the caller's own
// pointer, so that string must outlive the result.
const char *song_length_source_text(const char *source)
{
    for (const source_name_t &n : source_names)
        if (std::strcmp(n.source, source) == 0)
            return n.text;
    return source;
}

// Fills `out` only once the loop is known. `searched` stays false, so song_length_prefer_loop
// leaves such a length as it is.
bool song_length_from_file(const music_t &m, song_length_t &out)
{
    plyr_song_end_t found;
    if (!plyr_file_loop(&m, &found))
        return false;
    out = {};
    out.found = found;
    out.ms = found.length_ms, out.source = "loop";
    return true;
}

// Tries the file's own loop, then the tag, then the search. The current music is dereferenced
// unchecked, so a track must have been started (session_start) before the call.
bool song_length_find(session_t &s, bool search_always, song_length_t &out, std::string &reason)
{
    plyr_t *p = s.plyr;
    const music_t *m = p->cur_music;
    out = {};
    if (song_length_from_file(*m, out))
        return true;
    if (m->frames && !search_always) {
        out.ms = plyr_tag_ms(m, p->sampling_rate), out.source = "tag";
        return true;
    }
    VEXAerror_clear();
    if (plyr_song_end(p, p->cur_track, 0, &out.found) < 0) {
        reason = library_reason("the song end cannot be searched");
        return false;
    }
    out.searched = true;
    // The tag still sets the length after a search. The search's result waits in `found`, where
    // song_length_prefer_loop can pick it up.
    if (m->frames)
        out.ms = plyr_tag_ms(m, p->sampling_rate), out.source = "tag";
    else if (out.found.method != PLYR_SONG_END_NONE)
        out.ms = out.found.length_ms, out.source = source_of(out.found.method);
    else
        out.ms = p->default_time_ms, out.source = "default";
    return true;
}

void song_length_prefer_loop(song_length_t &l)
{
    const int32_t method = l.found.method;
    if (l.searched && (method == PLYR_SONG_END_LOOP || method == PLYR_SONG_END_REPEAT))
        l.ms = l.found.length_ms, l.source = source_of(method);
}

// The part before the loop counts once: a start of 5000 ms and a loop of 30000 ms played 3 times
// give 5000 + 3 * 30000 = 95000 ms. Counts of 0 and 1 both give one play.
uint32_t song_length_with_loops(const song_length_t &l, uint32_t loops)
{
    bool looping = std::strcmp(l.source, "loop") == 0 || std::strcmp(l.source, "repeat") == 0;
    if (!looping || loops <= 1)
        return l.ms;
    // Worked out in 64 bits, since the product can pass 32; a result too large stops at UINT32_MAX
    // - 1.
    uint64_t ms = uint64_t(l.found.loop_start_ms) + uint64_t(loops) * l.found.loop_ms;
    return uint32_t(ms < UINT32_MAX ? ms : UINT32_MAX - 1);
}

bool song_length_is_players(const song_length_t &l, const music_t *m, uint32_t loops)
{
    if (std::strcmp(l.source, "tag") == 0 || std::strcmp(l.source, "default") == 0)
        return true;
    return std::strcmp(l.source, "loop") == 0 && m->loop_passes && loops <= 1;
}
