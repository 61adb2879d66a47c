// A track's length as the tool plays it: its tag, else the song end the library finds (a
// loop, a repeat of the chips' writes or silence), else the configured default.
#pragma once
#include "player/plyr_song.h"
#include "tools/vexa/session.h"

#include <cstdint>
#include <string>

struct song_length_t {
    uint32_t ms = 0;              // one play
    const char *source = "";      // "tag", "loop", "repeat", "silence" or "default"
    plyr_song_end_t found = {};   // the search's result, when it ran
    bool searched = false;
};

// A music whose file gives its loop (a YM file): `out` gets the file's length, "loop" and that
// loop, without playing; false (and `out` untouched) for other musics.
bool song_length_from_file(const music_t &m, song_length_t &out);
// Text for people: "tag", "loop found", "repeat found", "silence", "default".
const char *song_length_source_text(const char *source);
// The length of the session's current track; with `search_always` the search runs even
// when a tag gives the length (the result is in `found`). The player is left at the start
// of the track. False with `reason` when the player fails.
bool song_length_find(session_t &s, bool search_always, song_length_t &out, std::string &reason);
// A loop or repeat found in place of a tag (what --loops asks for); other lengths stay.
void song_length_prefer_loop(song_length_t &l);
// The length to play: a loop or repeat plays its looping part `loops` times, other
// lengths are what they are.
uint32_t song_length_with_loops(const song_length_t &l, uint32_t loops);
// Whether `l` played `loops` times is the length the player gives the track itself (a tag,
// the default, or a file's own loop played once): then the player's frame count holds, which
// for a length in replay passes is not `l.ms` (passes run on the machine's clock).
bool song_length_is_players(const song_length_t &l, const music_t *m, uint32_t loops);
