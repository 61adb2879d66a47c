// Stems: every voice of a track on its own, made in the same run of the 68000 and the chips
// as the mix. A stem is one voice alone through the same output stage as the mix, as if
// every other voice were muted (the YM-2149's output table is not linear, so a voice is no
// difference of mixes): each voice has chips of its own that hear the same register writes
// as the machine's, and the DMA sound's and Paula's states are taken from the machine's at
// every pass. Plain C-callable functions over the bound machine's player instance.
#pragma once
#include <cstdint>

#include "player/plyr.h"

// The stems, one mono 16-bit sample per output frame each.
constexpr int PLYR_STEM_YM_A = 0;   // the YM-2149's channels alone (the mean of the two sides)
constexpr int PLYR_STEM_YM_B = 1;
constexpr int PLYR_STEM_YM_C = 2;
constexpr int PLYR_STEM_DMA_L = 3;     // the STE DMA sound alone: its left side...
constexpr int PLYR_STEM_DMA_R = 4;     // ...and its right side
constexpr int PLYR_STEM_PAULA_0 = 5;   // Paula's voices alone, each the side it plays on
constexpr int PLYR_STEM_PAULA_1 = 6;
constexpr int PLYR_STEM_PAULA_2 = 7;
constexpr int PLYR_STEM_PAULA_3 = 8;
constexpr int PLYR_STEMS = 9;

// The short name of a stem ("ym-a", "ym-b", "ym-c", "dma-left", "dma-right", "paula-0" ..
// "paula-3"); null outside 0..PLYR_STEMS-1.
const char *plyr_stem_name(int stem);

// Turns stems on or off for the machine's player (on: 0, or -1 when out of memory). They are
// made for the tracks that start while they are on (plyr_play, a track's end, a seek back),
// from the track's first frame; a track that started before gives silent stems. Turned off,
// they stop at once.
int plyr_stems_enable(plyr_t *plyr, int on);
// 1 when the track playing has stems (they were on when it started), else 0.
int plyr_stems_live(const plyr_t *plyr);

// plyr_process, with the stems of the frames it hands out: stems[s], when not null, gets one
// sample per mix frame written (silence when the track has no stems). Same status.
int plyr_process_stems(plyr_t *plyr, uint32_t *buffer, int16_t *const stems[PLYR_STEMS], int count);

// The stems the playing track's hardware can give (bit s: stem s): the YM-2149's three and,
// on the STE, the DMA sound's two; Paula's four for Paula music.
uint32_t plyr_stems_present(const plyr_t *plyr);
// The stems heard so far in the playing track: a stem is heard once a sample of it reaches
// PLYR_STEM_HEARD. A few seconds of play show which voices a track uses.
uint32_t plyr_stems_heard(const plyr_t *plyr);
constexpr int PLYR_STEM_HEARD = 64;

// The stems of the pass last run: `pass_frames` samples of stem s, valid until the next pass
// runs; null without stems. For hosts that take a pass's mix frames into a buffer of their own.
const int16_t *plyr_stems_pass(const plyr_t *plyr, int stem, int *pass_frames);
