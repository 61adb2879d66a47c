// The song-end search of every track of a file, the tracks searched side by side: each
// worker thread runs a player of its own on a machine of its own (the library's machines
// run in parallel on different threads), reading the configuration but never writing it.
#pragma once
#include "tools/vexa/song_length.h"

#include "files/vexafile.h"

#include <string>
#include <vector>

// The lengths of the tracks of `disk`, loaded from `path`, every track searched (a tag
// still gives the length; the search's result is in `found`). A track that cannot be
// played or searched gets its tag or the default time. False with `reason` only when no
// player can start at all.
bool song_scan_file(const std::string &path, const disk_t &disk, std::vector<song_length_t> &out, std::string &reason);
