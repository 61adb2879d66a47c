// The music player: one instance per emulated machine (player/plyr_machine.h; the thread's
// bound machine, else the process's default one) that loads a disk (a music container, an
// SNDH file or ICE-packed data), turns track requests into track changes on that machine
// and hands out stereo mix frames on demand. Failures return -1 (or null) after a message on
// the library's error stack (VEXAerror_get); progress goes to the host's debug hook.
#pragma once
#include "cpu/korva.h"
#include "files/vexa_msg.h"
#include "files/vexafile.h"
#include <cstdint>

namespace vexa {
struct istream_t;
}

// Status bits of plyr_process and apply_change_track; -1 is failure.
constexpr int PLYR_IDLE = 0x02;     // no pass ran during the call
constexpr int PLYR_CHANGE = 0x04;   // a track change was applied
constexpr int PLYR_END = 0x10;      // the call ended with the track's last frame; the next is requested
constexpr int PLYR_STOP = 0x20;     // playing stopped (with PLYR_CHANGE: 36)

// plyr_t::track_frames of a track without end.
constexpr uint64_t PLYR_NO_END = UINT64_MAX;
// plyr_t::repeats: the track plays on for ever.
constexpr int32_t PLYR_REPEAT_FOREVER = -1;

// Bits of plyr_init_t::flags.
// The configuration file is read at plyr_init and written back at plyr_shutdown only when the
// host asks (a host that changed a setting): reading a file never changes it.
constexpr uint32_t PLYR_INIT_KEEP_CONFIG = 0x01;   // never write it (the default; wins over SAVE)
constexpr uint32_t PLYR_INIT_SAVE_CONFIG = 0x02;   // write it back at plyr_shutdown

// What the host fills for plyr_init. Clear it, then set at least the two memory hooks.
struct plyr_init_t {
    uint32_t sampling_rate;       // in: Hz, 0 = the configuration's; out: the rate set
    vexa_alloc_hook alloc_hook;   // required
    vexa_free_hook free_hook;     // required
    const char *user_path;        // in: null = default; out: the user folder in use
    const char *shared_path;      // in: null = default; out: the shared folder in use
    vexa_debug_hook debug_hook;   // optional receiver of trace lines
    void *debug_cookie;           // handed to debug_hook unchanged
    uint32_t flags;               // in: PLYR_INIT_ bits, 0 for none
    // Optional: blocks known to be all zero (calloc), released by free_hook. The 68000
    // memory is taken from it when set, and then need not be read to be cleared.
    vexa_alloc_hook zeroed_alloc_hook;
};

// The player instance. Fields are the library's; hosts read them but change them only
// through the operations below.
struct plyr_t {
    reg68_t regs;               // register image for the next replay start
    uint8_t *mem68;             // base of the 68000 memory
    disk_t *disk;               // the loaded disk, owned; null when none
    music_t *cur_music;         // the music playing, null when none
    int32_t cur_track;          // its 1-based track number, 0 when none
    int32_t next_track;         // request: 0 none, -1 stop, n start track n
    int32_t force_track;        // track started when a disk is loaded
    uint32_t replay_addr;       // 68000 address of the current music's replay
    int32_t config[7];          // configuration values in table order
    uint32_t default_time_ms;   // length of a music that gives none
    uint32_t sampling_rate;     // output rate in Hz
    uint32_t *mix_pos;          // next mix frame to hand out
    int32_t mix_left;           // frames of the current pass not handed out yet
    uint32_t pass_frames;       // output frames per pass
    uint32_t pass_cycles;       // 68000 cycles per pass
    int32_t amiga_blend;        // left/right blend of Paula music, 0 to 65536
    uint32_t pass_count;        // passes played since the track started
    uint32_t run_faults;        // runs of this track that the emulator's run bound cut short
    uint32_t pass_rem;          // a pass lasts pass_cycles + pass_rem / replay rate cycles:
    uint32_t pass_carry;        //   the fraction carried so far, in replay-rate-ths
    int32_t init_cut;           // 1 when this track's init routine did not return in its bound
    int32_t sound_heard;        // 1 once a pass of this track made a frame that is not silence
    // The track's time, in output frames at sampling_rate (plyr_song.h sets and moves it).
    uint64_t track_frames;    // one play of the track: its length; PLYR_NO_END: none
    uint32_t track_passes;    // a length given in passes: each play ends with its last pass (0: by time)
    uint64_t position;        // frames handed out (or skipped) since the track started
    uint64_t play_end;        // where the play under way ends: track_frames per play
    int32_t repeats;          // plays after the first: 0, n or PLYR_REPEAT_FOREVER (kept
    uint32_t repeats_done;    //   across tracks); and the plays begun after the first
    int32_t frames_written;   // frames the last plyr_process call wrote
    char cut_bound[40];       // the bound the first cut run of this track hit, or ""
};

// Instance, on the bound machine. A machine has one at a time: a second plyr_init fails
// with a message. The hooks, the debug hook and the resource folders of the init record are
// the process's (they take effect for every machine; hosts with several machines give the
// same ones, or none). plyr_shutdown writes the configuration back when the host asked for
// it (PLYR_INIT_SAVE_CONFIG) and releases the instance, its disk and the 68000 memory (a
// pointer other than the machine's instance is ignored); the resource folders go back to
// their defaults when no machine has an instance any more.
plyr_t *plyr_init(plyr_init_t *init);
void plyr_shutdown(plyr_t *plyr);
// rate 0 queries; otherwise sets the chips' output rate (clamped to 6000..50000 Hz). The
// playing music's passes follow the new rate (when they still fit the mix buffer).
uint32_t plyr_sampling_rate(plyr_t *plyr, uint32_t rate);
int plyr_config_load(plyr_t *plyr);
int plyr_config_save(plyr_t *plyr);

// Disk and tracks. plyr_load_disk takes ownership of the disk, also when it fails.
int plyr_load_mem(plyr_t *plyr, const void *data, int32_t size);
int plyr_load_disk(plyr_t *plyr, disk_t *disk);
// track n >= 1 requests that track, 0 the disk's default, -1 returns the current track.
int plyr_play(plyr_t *plyr, int track);
int plyr_stop(plyr_t *plyr);
void plyr_restart(plyr_t *plyr);

// Samples: writes up to `count` mix frames (low 16 bits left, high 16 bits right), says in
// frames_written how many it wrote, and returns the status bits. A track ends after its
// track_frames (and its repeats): the pass that holds the end is cut there, and the call that
// writes the track's last frame ends with it and returns PLYR_END, the next track (or a stop
// after the last one) requested. A repeat plays on with the same pass, without a seam; the
// repeat count in effect when the end is reached decides, and a call at the end of a track
// whose repeat count was raised since plays on from there (while no change is pending). A
// pending change is applied at the start of the next call and ends that call at once with
// its result, PLYR_CHANGE, or PLYR_CHANGE | PLYR_STOP (36) for a stop, the frames written
// before it staying (test the bits, not the value); -1 is a failed change (or no music).
// Only a call made while no music is current applies the request first and goes on with the
// new track's frames (PLYR_CHANGE then comes with frames). A music whose pass does not fit
// the mix buffer or the YM-2149 is refused at its change, and the music playing goes on.
int plyr_process(plyr_t *plyr, uint32_t *buffer, int count);

// The library's inside, used by its other rooms.
namespace vexa {

int init_68k(plyr_t *plyr, uint32_t size);
// Applies a pending request: 0 (none), PLYR_CHANGE, 36 (stopped) or -1.
int apply_change_track(plyr_t *plyr);
// Reads `length` bytes of the stream into 68000 memory at addr: 0, or -1.
int load_replay(uint32_t addr, istream_t *stream, int32_t length);

}   // namespace vexa
