// What a music's values mean, in words: the hardware it uses, its SNDH feature letters
// spelled out, and its length's source, for people (info's text) and for scripts (JSON, in
// the library's words, as the C interface and the Python module give them).
#pragma once
#include "files/vexafile.h"
#include "tools/vexa/song_length.h"

#include <string>

// "YM-2149 + STE DMA sound": what the music uses where the file says (an SNDH file's feature
// letters), else the machine it runs on, said so.
std::string hardware_text(const music_t &m);
// ["ym","ste"]: the same as a JSON array of the library's words.
std::string hardware_json(const music_t &m);
// "YM-2149, timer A, timer D": the SNDH feature letters spelled out; "" without them.
std::string features_text(const music_t &m);
// "tag", "found" or "default": the library's word for where the length comes from.
const char *length_source_word(const song_length_t &l);
