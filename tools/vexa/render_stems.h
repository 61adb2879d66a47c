// The stems of a render (vexa render --stems): beside the mix NAME.EXT, one mono file per
// voice the track uses, NAME.VOICE.EXT (NAME.ym-a.wav, NAME.dma-left.flac, ...), in the mix's
// format, with its tags and its length and fade, made in the same emulation. Every voice the
// track's chips have is written under a temporary name; at the end those the track sounded
// are given their names and the others dropped.
#pragma once
#include "tools/vexa/sound_file.h"

#include "player/plyr_stems.h"

#include <cstdint>
#include <string>
#include <vector>

struct render_stems_t {
    uint32_t present = 0;   // the voices written (bit k: stem k)
    sound_file_t file[PLYR_STEMS];
    std::vector<int16_t> chunk[PLYR_STEMS];
    int16_t *to[PLYR_STEMS] = {};   // where the frames' stems go: the chunks, null for a voice not written
};

// NAME.EXT -> NAME.VOICE.EXT.
std::string stem_output_name(const std::string &mix, int stem);
// Opens a file for each voice of the track playing, for chunks of up to `chunk` frames:
// false with `reason` and the name of the output that failed.
bool render_stems_open(render_stems_t &r, const plyr_t *p, const std::string &mix, uint32_t rate,
                       const sound_tags_t &tags, size_t chunk, std::string &reason, std::string &failed);
// The chunk's `n` frames, frames [at, at + n) of `total`, faded over the last `fade` as the mix.
bool render_stems_write(render_stems_t &r, size_t n, uint64_t at, uint64_t total, uint64_t fade, std::string &reason,
                        std::string &failed);
// Names the files of the voices heard (bit k: stem k), drops the others.
bool render_stems_commit(render_stems_t &r, uint32_t heard, std::string &reason, std::string &failed);
void render_stems_abort(render_stems_t &r);
