// A track's sound for the oscilloscope: the mix and every voice alone, pulled from the
// session as the frames need them and kept from a little before the frame being drawn to a
// little after it. Before the track's first sample lies silence; after its end too, unless
// the length was given on the command line, which plays the track again from its start (as
// render does).
#pragma once
#include "tools/vexa/session.h"

#include "player/plyr_stems.h"

#include <cstdint>
#include <string>
#include <vector>

struct scope_feed_t {
    session_t *s = nullptr;
    int track = 0;
    bool replay = false;   // the track starts again at its end
    bool over = false;     // the track has ended: silence from here
    int64_t base = 0;      // the sample index of the buffers' first element
    std::vector<uint32_t> mix;
    std::vector<int16_t> stem[PLYR_STEMS];
};

// From the start of the session's current track, with `lead` samples of silence before it.
void scope_feed_start(scope_feed_t &f, session_t &s, int track, bool replay, int64_t lead);
// Holds every sample before `end`: false with `reason` when the player fails.
bool scope_feed_reach(scope_feed_t &f, int64_t end, std::string &reason);
// Forgets the samples before `before`.
void scope_feed_drop(scope_feed_t &f, int64_t before);
inline const uint32_t *scope_feed_mix(const scope_feed_t &f, int64_t at) { return f.mix.data() + (at - f.base); }
inline const int16_t *scope_feed_stem(const scope_feed_t &f, int stem, int64_t at)
{
    return f.stem[stem].data() + (at - f.base);
}

// What the track's first `frames` frames sound: the voices heard (bit k: stem k) and how
// loud each voice gets (the level nearly all its sounding samples stay below, so that a
// lone click does not make the rest small). The track is started again after. False with `reason`.
bool scope_feed_scan(session_t &s, int track, uint64_t frames, uint32_t &heard, int peak[PLYR_STEMS],
                     std::string &reason);
