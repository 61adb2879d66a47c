// The song-end search of every track of the files shown, the tracks searched side by side:
// each worker thread runs a player of its own on a machine of its own (the library's
// machines run in parallel on different threads), reading the configuration but never
// writing it.
#pragma once
#include "tools/vexa/song_length.h"

#include "files/vexafile.h"

#include <string>
#include <vector>

// The lengths of one file's tracks, or why there are none.
struct song_scan_t {
    bool ok = false;
    std::string reason;
    std::vector<song_length_t> lengths;
};

// Every track of every file searched (a tag still gives the length; the search's result is
// in `found`), the tracks of all the files shared out among the workers. A file that does
// not load is left with ok false (its caller loads it and says why); a track that cannot be
// played or searched gets its tag or the default time. One result per path, in order.
std::vector<song_scan_t> song_scan_files(const std::vector<std::string> &paths);
