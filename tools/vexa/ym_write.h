// `vexa render TUNE -o NAME.ym`: a YM6 register dump of any Atari tune, one frame per pass
// of its replay, written unpacked (raw "YM6!", which players read).
#pragma once
#include "tools/vexa/session.h"

#include <cstdint>
#include <string>

// Whether an output name asks for a dump (it ends in ".ym", in any case).
bool ym_dump_name(const std::string &path);

// Dumps the session's current track to `path`: for `length_ms` (0: its own length, and the
// song end found gives the loop frame), with the music's clock, rate and names and a comment
// naming `input`. `warning` tells of passes whose register writes a dump cannot hold;
// `frames` is the number of frames written. False with `reason` when the track or the file
// fails.
bool ym_dump_write(session_t &s, const std::string &input, const std::string &path, uint32_t length_ms,
                   std::string &warning, std::string &reason, uint32_t &frames);
