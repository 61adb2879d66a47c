// The files a collection is made of: music files named on the command line, and every music
// file below the folders named there, found recursively.
#pragma once
#include <string>
#include <vector>

// Whether a name ends in a music file's extension (.sndh, .snd, .vexa, .ym; any case). Files
// named on the command line are taken whatever their name; in folders only these are.
bool walk_is_music_name(const std::string &name);

// Name order of a folder's entries: by name without regard to case (bytes decide a tie).
bool walk_name_before(const std::string &a, const std::string &b);

struct walk_result_t {
    std::vector<std::string> files;      // in order: each input's files where it stood
    std::vector<std::string> shown;      // per file: its name below the folder given, for people
    std::vector<std::string> problems;   // "NAME: why" for inputs that gave nothing
};

// The files of `inputs`: a folder gives its music files, sub-folders first, each level in
// name order; anything else is taken as a file. A folder with no music file below it, or one
// that cannot be read, adds a problem. Folders reached twice (by links) are walked once.
walk_result_t walk_inputs(const std::vector<std::string> &inputs);
