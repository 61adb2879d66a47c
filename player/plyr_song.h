// Where a track ends and where in it the player is, and a disk given back: the search for a tune's song end
// (its loop, a repeat of its chip writes, or its silence), an exact seek, a track length set
// by the host, and the voices the host mutes. Plain C-callable functions over the bound
// machine's player instance; failures return -1 after a message on the library's error stack.
#pragma once
#include <cstdint>

#include "player/plyr.h"

// How a song end was found.
constexpr int32_t PLYR_SONG_END_NONE = 0;      // nothing within the searched time
constexpr int32_t PLYR_SONG_END_LOOP = 1;      // the whole machine came back to an earlier state
constexpr int32_t PLYR_SONG_END_REPEAT = 2;    // the chips' register writes repeat (a weaker sign)
constexpr int32_t PLYR_SONG_END_SILENCE = 3;   // the track fell silent for 5 s

struct plyr_song_end_t {
    int32_t method;           // PLYR_SONG_END_*
    uint32_t length_ms;       // one play: the loop's start plus one period, or where silence began
    uint32_t loop_start_ms;   // loop and repeat only: where the looping part starts...
    uint32_t loop_ms;         // ...and how long one period is
    uint32_t passes;          // the replay's passes run by the search
};

// Plays `track` (1-based, 0: the disk's default) from its start for up to `max_ms`
// (0: 15 minutes) without output and fills `out`. A loop is the first pass whose machine
// state equals an earlier pass's; a repeat needs the writes of at least 20 s to come again
// whole; silence counts after sound was heard. A state back within 2 s of the start is a
// steady sound, no song end. The player is left at the start of that
// track, as after plyr_play. A music whose file gives its loop (music_t::loop_passes) is
// answered from that at once, as a loop. 0, or -1 when the track cannot start.
int plyr_song_end(plyr_t *plyr, int track, uint32_t max_ms, plyr_song_end_t *out);

// The loop a music's file gives (music_t::loop_passes, a YM file's loop frame), worked out
// without playing: true with `out` filled as plyr_song_end fills it (method LOOP, no
// passes), false when the file gives none.
bool plyr_file_loop(const music_t *m, plyr_song_end_t *out);

// Stops playing and releases the loaded disk, so that plyr_load_mem or plyr_load_disk can
// load another. 0, or -1 without a player.
int plyr_unload_disk(plyr_t *plyr);

// Time in output frames at `rate` Hz: the first frame at or after `ms` (so a track of `ms`
// holds that many frames, and its last one starts before `ms`), saturating at PLYR_NO_END;
// and the milliseconds from the start to `frames`, rounded down.
uint64_t plyr_ms_frames(uint32_t rate, uint64_t ms);
uint64_t plyr_frames_ms(uint32_t rate, uint64_t frames);

// The length a music's own tag gives, as the player plays it at `rate` Hz: a length in replay
// calls ends with the last one on the machine's clock (50 PAL frames last 0.999 s), a length
// in time is that time. In ms, rounded down; 0 when the music has no tag.
uint64_t plyr_tag_ms(const music_t *m, uint32_t rate);

// Sets the current track's length: it ends (PLYR_END) with the frame before `ms` (a play
// already past that ends where it is); PLYR_NO_END plays it without end. 0, or -1 without
// a track.
int plyr_track_length(plyr_t *plyr, uint64_t ms);
// Plays every track `repeats` more times at its end (0: none, PLYR_REPEAT_FOREVER), without
// a seam: the tune goes on as the machine plays it. 0, or -1 for a count below -1.
int plyr_set_repeat(plyr_t *plyr, int32_t repeats);
// The frame at which the current track ends with its repeats: PLYR_NO_END when it never does.
uint64_t plyr_track_end(const plyr_t *plyr);

// Moves the current track to `to_frame` output frames from its start (plyr_t::position),
// exactly where handing out and dropping that many frames would have led: forward from
// where it is, from the track's start again when going back (with the length it has now).
// 0; -1 without a track, when the track cannot start again, or past the end of the track
// (the player is then at its end).
int plyr_seek(plyr_t *plyr, uint64_t to_frame);

// Voices: bits 0-2 the YM-2149's channels A-C, bit 3 the STE's DMA sound, bits 4-7 Paula's
// voices 0-3. plyr_voice_mask sets the voices heard (bit set = heard; a muted voice plays on
// silently) and returns the mask in effect (a negative mask only queries).
constexpr int PLYR_VOICES = 8;
int32_t plyr_voice_mask(int32_t mask);
// The level each voice is set to, 0 to 15, from the chips' registers: the YM-2149's channel
// volumes (15 when the envelope drives one), the DMA sound 15 while it plays, Paula's voice
// volumes while their DMA runs. A meter, not a measure of the sound.
void plyr_voice_levels(uint8_t levels[PLYR_VOICES]);
