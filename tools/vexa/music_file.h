// Music files as the tool reads them: containers, SNDH files, YM files and ICE-packed files.
#pragma once
#include "files/vexafile.h"

#include <string>

// "-" names standard input, read whole once (later loads take the same bytes).
constexpr const char MUSIC_FILE_STDIN[] = "-";
constexpr const char MUSIC_FILE_STDIN_NAME[] = "standard input";

// Reads standard input whole now, as its first load would: false with `reason` when it
// cannot be read or holds nothing.
bool music_file_read_stdin(std::string &reason);
// Loads the disk of a music file: the disk (released with VEXAfree), or null with `reason`
// set to a one-line cause.
disk_t *music_file_load(const std::string &path, std::string &reason);
