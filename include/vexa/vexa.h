/* vexa.h: the music library for programs in C, C++ and other languages. Start here.
 *
 * The library plays Atari ST/STE and Amiga chip tunes (its own containers, SNDH files, YM
 * files, ICE-packed files of either kind) by emulating a 68000 with the machines' sound chips, and
 * hands out 16-bit interleaved stereo frames. A host opens a player on a file or on bytes in
 * memory, picks a track, and asks for frames:
 *
 *     vexa_player *p = vexa_open_file("tune.sndh", 44100);
 *     if (!p) { fprintf(stderr, "%s\n", vexa_last_error(NULL)); return 1; }
 *     int16_t frames[2 * 1024];
 *     int64_t n;
 *     while ((n = vexa_render(p, frames, 1024)) > 0)
 *         fwrite(frames, 4, (size_t)n, out);
 *     vexa_close(p);
 *
 * Contract
 *
 * Ownership. vexa_open_* returns a player the host owns until vexa_close; the player keeps
 * its own copy of the file (the bytes given to vexa_open_memory may be freed after the call).
 * Every text the library returns (names, errors) belongs to the player, or for the failed
 * open's error, vexa_voice_name and vexa_stem_name to the library, and stays valid until
 * vexa_close; the host never frees them. Frame buffers belong to the host. A player is closed once: a second
 * vexa_close, or any call on a player after its close, is the host's fault, as with free(),
 * and its result undefined; a debug build of the library (NDEBUG not defined) checks the
 * player's mark at every call and aborts with a message on stderr instead.
 *
 * Failures. Calls that can fail return -1 (or NULL from the open calls) and leave a message
 * for vexa_last_error(player); a failed open leaves it for vexa_last_error(NULL). No call
 * aborts, throws or prints (but for a debug build's check of a closed player, above). A NULL
 * player is refused by every call (-1, 0 or nothing).
 * What fails and how:
 *   - open: a file that cannot be read or is no music file, a rate outside 6000..50000 Hz,
 *     no memory for the player's machine, a first track that cannot start;
 *   - vexa_select_track / vexa_get_track_info: a track outside 1..track count (the player is
 *     left as it was); a track that cannot start (the player then renders nothing until
 *     another track starts);
 *   - vexa_render: -1 only for bad arguments or a failed emulation; after the end of the
 *     track it returns 0, which is no failure;
 *   - vexa_seek: a time past the end of the track and its repeats, or beyond 24 hours when
 *     it repeats for ever (the player stays where it was);
 *   - vexa_mute / vexa_solo / vexa_muted: a voice outside 0..VEXA_VOICES-1;
 *   - vexa_get_info / vexa_get_track_info / vexa_find_length / vexa_track_health: a NULL
 *     record to fill; vexa_track_health / vexa_frames_left: no track playing.
 *
 * Threads. Any number of players may be open at once; each has an emulated machine of its
 * own (processor, chips and player state), so players never disturb one another. A player
 * is used by one thread at a time: any thread, one call after another, the host keeping
 * two threads from calling on the same player together. Distinct players run in parallel
 * on different threads, the open calls and vexa_close included, and the host needs no lock
 * for that. vexa_last_error(NULL) gives the calling thread's last failed open. What all
 * players share are process-wide settings, only read while players play: the folders of
 * the configuration file and of the replays, which an open takes from the environment
 * (VEXA_HOME, HOME, VEXA_DATA) when no other player is open, so change those variables only
 * while none is. Each open reads the configuration file and each close replaces it whole,
 * so closes on several threads leave one whole file. A host that also drives the library's
 * lower-level plyr_ interface does so on the process's default machine, which players leave
 * as they found it.
 *
 * Time. Frames are counted from the start of the track, at the player's rate. The track
 * ends after its length: tagged in the file, else the song end vexa_find_length found for
 * it (kept until vexa_close), else the configured default of 3 minutes. A length of L ms
 * holds the frames that start before L: ceil(L * rate / 1000) of them, the last pass of the
 * tune cut there; vexa_position_ms is L at the end, and vexa_seek(L) goes to the end. What
 * happens then is the repeat count's business (vexa_set_repeat).
 * The library reads its configuration file (VEXA_HOME, else ~/.vexa) at open for the
 * default length, and writes it back unchanged at close.
 */
#ifndef VEXA_VEXA_H
#define VEXA_VEXA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* An open player: the file, its current track and the emulated machine of its own that
 * plays it. */
typedef struct vexa_player vexa_player;

/* Bits of vexa_track_info.hardware: the chips a track plays on. */
enum {
    VEXA_HARDWARE_YM2149 = 1, /* Atari ST YM-2149 */
    VEXA_HARDWARE_STE = 2,    /* STE DMA sound and MicroWire mixer */
    VEXA_HARDWARE_PAULA = 4   /* Amiga Paula */
};

/* Where a track's length comes from. */
enum {
    VEXA_LENGTH_DEFAULT = 0, /* the file gives none: the configured default */
    VEXA_LENGTH_TAGGED = 1,  /* the file gives it */
    VEXA_LENGTH_FOUND = 2    /* worked out by playing the track until it repeats itself */
};

/* The words for one VEXA_HARDWARE_ bit ("ym", "ste", "paula") and for a VEXA_LENGTH_ source
 * ("default", "tag", "found"), as the Python module and vexa's JSON use them; NULL for
 * anything else. */
const char *vexa_hardware_name(uint32_t hardware);
const char *vexa_length_source_name(int source);

/* Voices that can be muted: the YM-2149's three channels, the STE DMA sound, Paula's four. */
enum {
    VEXA_VOICE_YM_A = 0,
    VEXA_VOICE_YM_B = 1,
    VEXA_VOICE_YM_C = 2,
    VEXA_VOICE_DMA = 3,
    VEXA_VOICE_PAULA_0 = 4,
    VEXA_VOICE_PAULA_1 = 5,
    VEXA_VOICE_PAULA_2 = 6,
    VEXA_VOICE_PAULA_3 = 7,
    VEXA_VOICES = 8,
    VEXA_VOICE_ALL = -1 /* vexa_solo: every voice heard again */
};

/* vexa_set_repeat: play the track again and again. */
#define VEXA_REPEAT_FOREVER (-1)

#define VEXA_RATE_MIN 6000
#define VEXA_RATE_MAX 50000
#define VEXA_RATE_DEFAULT 44100

/* The file as a whole. Texts are NULL when the file has none. */
typedef struct vexa_info {
    const char *name; /* the disk's (SNDH: the title) */
    const char *year;
    int track_count;   /* 1 to 99 */
    int default_track; /* 1-based */
    uint32_t rate;     /* output frames per second of this player */
} vexa_info;

/* One track. Texts are NULL when the file has none. */
typedef struct vexa_track_info {
    const char *name;
    const char *author;
    const char *composer;
    const char *ripper;    /* SNDH: the file's */
    const char *converter; /* SNDH: the file's */
    uint32_t replay_hz;    /* calls of the replay per second */
    uint32_t hardware;     /* VEXA_HARDWARE_ bits */
    uint32_t length_ms;    /* one play: what vexa_render gives, to the frame (see Time) */
    int length_source;     /* VEXA_LENGTH_: the tag, a song end found, or the default */
} vexa_track_info;

/* The library's version, "major.minor.patch". */
const char *vexa_version(void);

/* Opens a player on a music file, or on `size` bytes in memory (copied), at `rate` frames per
 * second (0: VEXA_RATE_DEFAULT), with the file's default track selected. NULL on failure.
 * `path` is a C string: the name ends at its first NUL byte, so a binding whose strings may
 * hold one refuses such a name rather than open another file. */
vexa_player *vexa_open_file(const char *path, uint32_t rate);
vexa_player *vexa_open_memory(const void *data, size_t size, uint32_t rate);
/* Releases the player and everything it owns. NULL is ignored. */
void vexa_close(vexa_player *player);

/* The message of the player's last failure ("" when none); with NULL, the message of the
 * calling thread's last failed open. */
const char *vexa_last_error(const vexa_player *player);

/* Fills *info: 0, or -1. */
int vexa_get_info(const vexa_player *player, vexa_info *info);
/* Fills *info for track 1..track count: 0, or -1. */
int vexa_get_track_info(const vexa_player *player, int track, vexa_track_info *info);

/* Searches the song end of a track the file gives no length (tunes loop by themselves): plays
 * it without output until the emulated machine comes back to an earlier state, else until
 * the chips' register writes repeat, else until 5 s of silence, for up to 15 minutes (a
 * 3-minute tune costs a fraction of a second). Fills *info as vexa_get_track_info does, with
 * the found length and VEXA_LENGTH_FOUND when there is one; a tagged track keeps its tag.
 * The found length is the track's from then on, until vexa_close: it ends there whenever it
 * starts or is sought in, and vexa_get_track_info reports it (a second call does not search
 * again). The selected track starts again from its beginning. 0, or -1. */
int vexa_find_length(vexa_player *player, int track, vexa_track_info *info);

/* Starts track 1..track count from its beginning (0: the default track): 0, or -1. The repeat
 * count stays; the repeats done start again from 0. */
int vexa_select_track(vexa_player *player, int track);
/* The track selected (1-based), or -1. */
int vexa_current_track(const vexa_player *player);

/* What happens at the end of the track: 0 (the default) stops there; n > 0 plays it n more
 * times; VEXA_REPEAT_FOREVER never stops. A repeat goes on with the tune as the machine
 * plays it on (tunes loop by themselves), without a gap. The count in effect when the end
 * is reached decides; raised after the end, it lets the track play on from there. 0, or -1
 * for a count below -1. */
int vexa_set_repeat(vexa_player *player, int repeats);

/* Writes up to `frames` stereo frames (left, right, left, ...) and returns the number
 * written: `frames` until the end of the track (and its repeats), fewer at the end, 0 after
 * it. -1 for a NULL player or buffer or a negative count, or when the emulation fails (the
 * frames written before the failure are returned first; the next call gives -1). */
int64_t vexa_render(vexa_player *player, int16_t *interleaved_stereo, int64_t frames);

/* Moves to `ms` milliseconds from the start of the track (repeats counted on), exactly: to
 * the first frame at or after that time, and the frames that follow are those a render from
 * the start gives there. 0, or -1 past the end of the track and its repeats (with
 * VEXA_REPEAT_FOREVER: beyond 24 hours), the player staying where it was. Seeking forward
 * costs the time of playing the part skipped without its output (about a second per
 * 10 minutes of tune); seeking back starts the track again first. */
int vexa_seek(vexa_player *player, uint64_t ms);
/* Frames handed out (or skipped) since the start of the track, and that time in ms. */
uint64_t vexa_position(const vexa_player *player);
uint64_t vexa_position_ms(const vexa_player *player);
/* Frames vexa_render can still give before the end of the track and its repeats (0 at the
 * end), VEXA_FRAMES_ENDLESS when it repeats for ever, or -1 (no track playing). */
int64_t vexa_frames_left(const vexa_player *player);
#define VEXA_FRAMES_ENDLESS INT64_MAX

/* Mutes (muted != 0) or unmutes one voice: 0, or -1. A muted voice still runs, so it comes
 * back in step; the mutes hold across tracks and seeks. */
int vexa_mute(vexa_player *player, int voice, int muted);
/* Only `voice` heard (VEXA_VOICE_ALL: every voice): 0, or -1. */
int vexa_solo(vexa_player *player, int voice);
/* Whether the voice is muted: 1, 0, or -1 for a bad voice or player. */
int vexa_muted(const vexa_player *player, int voice);
/* The short name of a voice ("ym-a", "ym-b", "ym-c", "dma", "paula-0" .. "paula-3"); NULL
 * outside 0..VEXA_VOICES-1. */
const char *vexa_voice_name(int voice);

/* ---- Track health: whether the track playing plays as it should ---- */

/* vexa_health.state. A cut routine comes first: a broken or truncated file whose init or
 * play routine the library stopped at the emulator's bound (16M instructions for an init
 * routine); such a track plays on, silent or wrong. */
enum {
    VEXA_HEALTH_PLAYS = 0,    /* sound came, and every run of its routines returned */
    VEXA_HEALTH_SILENT = 1,   /* no sound in the frames rendered or skipped so far */
    VEXA_HEALTH_INIT_CUT = 2, /* its init routine did not return */
    VEXA_HEALTH_PLAY_CUT = 3  /* a run of its play routine did not return */
};

typedef struct vexa_health {
    int state;           /* VEXA_HEALTH_ */
    const char *message; /* the library's words for it ("" when it plays); the player's,
                          * valid until the next track starts or vexa_close */
} vexa_health;

/* Fills *health for the track playing, from what it did since it started: 0, or -1 (no
 * track playing, a NULL record). */
int vexa_track_health(const vexa_player *player, vexa_health *health);

/* ---- Stems: every voice on its own ----
 *
 * A stems render hands out the mix and, from the same run of the emulated machine, each
 * voice of the track alone: that voice through the same output stage as the mix, as if
 * every other voice were muted (what vexa_solo gives for it), one mono 16-bit sample per
 * frame. The YM-2149's channels are the mean of the mix's two sides (alike unless an STE
 * tune sets the LMC1992's balance), the DMA sound gives its left and right sides as two
 * stems, and a Paula voice the side it plays on. The host's mutes act on the mix only.
 *
 *     int16_t mix[2 * 1024], a[1024], dma_l[1024];
 *     int16_t *stems[VEXA_STEMS] = {0};     // NULL: that stem not wanted
 *     stems[VEXA_STEM_YM_A] = a;
 *     stems[VEXA_STEM_DMA_LEFT] = dma_l;
 *     int64_t n = vexa_render_stems(p, mix, stems, 1024);
 *
 * The first stems render (or vexa_set_stems(p, 1)) turns stems on for the player: they are
 * then made at every render, across tracks and seeks, for up to about the cost of the mix
 * again, until vexa_set_stems(p, 0). Turned on in the middle of a track, the player plays
 * the track again from its start to where it was, so that the stems are exact from there.
 * Which voices a track uses: vexa_stems_heard (those heard so far in the track) or
 * vexa_track_stems (those heard in a track's first seconds, the player left as it was).
 * Stems of a voice a track's chips do not have are silence.
 */

/* The stems (bits of vexa_stems_heard and vexa_track_stems: 1 << stem). */
enum {
    VEXA_STEM_YM_A = 0,
    VEXA_STEM_YM_B = 1,
    VEXA_STEM_YM_C = 2,
    VEXA_STEM_DMA_LEFT = 3,
    VEXA_STEM_DMA_RIGHT = 4,
    VEXA_STEM_PAULA_0 = 5,
    VEXA_STEM_PAULA_1 = 6,
    VEXA_STEM_PAULA_2 = 7,
    VEXA_STEM_PAULA_3 = 8,
    VEXA_STEMS = 9
};

/* The time vexa_track_stems plays when given 0 ms. */
#define VEXA_STEMS_SCAN_MS 10000

/* As vexa_render (same count, same end), and stems[s] gets the frames' samples of stem s
 * for each stem whose pointer is not NULL. `interleaved_stereo` may be NULL when only
 * stems are wanted; `stems` may be NULL (then it is vexa_render). */
int64_t vexa_render_stems(vexa_player *player, int16_t *interleaved_stereo, int16_t *const stems[VEXA_STEMS],
                          int64_t frames);
/* Turns stems on (on != 0) or off for the player's renders: 0, or -1. */
int vexa_set_stems(vexa_player *player, int on);
/* The stems heard so far in the current track (a sample of theirs reached -54 dBFS): a
 * mask of 1 << VEXA_STEM_ bits; 0 while stems are off; -1 for a NULL player. */
int vexa_stems_heard(const vexa_player *player);
/* The stems that track 1..track count uses: those heard in its first `ms` milliseconds
 * (0: VEXA_STEMS_SCAN_MS), played without output. The player is left on the track and at
 * the position it was, stems on or off as they were. A mask, or -1. */
int vexa_track_stems(vexa_player *player, int track, uint32_t ms);
/* The short name of a stem ("ym-a", "ym-b", "ym-c", "dma-left", "dma-right", "paula-0" ..
 * "paula-3"), for file names and labels; NULL outside 0..VEXA_STEMS-1. */
const char *vexa_stem_name(int stem);

#ifdef __cplusplus
}
#endif

#endif
