// What `vexa info` shows of a YM file: its version, frames, rate, clock, loop, the effects
// its frames use and its digidrums.
#pragma once
#include "files/vexafile.h"

#include <string>

// Lines for people, each ending in a newline, indented as the track's other lines; empty
// for a music that is no YM file.
std::string ym_info_text(const music_t &m);
// The "ym" member of a track's JSON object (with its leading comma); empty for other musics.
std::string ym_info_json(const music_t &m);
