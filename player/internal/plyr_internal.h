// Player internals shared by its units: pass geometry, replay lookup and the run reports.
#pragma once
#include <cstdint>

#include "cpu/machine.h"
#include "player/internal/chips.h"
#include "player/plyr.h"

namespace vexa {
struct istream_t;
}

// Length of one pass of a music: 68000 cycles and output frames at the chips' rate.
struct pass_geometry_t {
    uint32_t rate;     // output rate of the chip that renders the music
    uint32_t cycles;   // whole cycles of a pass...
    uint32_t rem;      // ...and the fraction rem / replay rate that passes carry on
    uint32_t frames;   // output frames of a pass of `cycles` (one more with the carries)
};

// Whether a music's pass can be rendered.
enum pass_fit_t {
    PASS_FITS,
    PASS_NO_RATE,           // replay rate 0
    PASS_NO_FRAME,          // the pass is shorter than one output frame
    PASS_TOO_MANY_FRAMES,   // more frames than the mix buffer holds
};

// Runs the emulator on `size` bytes of memory (a size KORVA_init accepts), growing the host
// buffer when it holds less: 1 when the memory was set up anew (all of it zero), 0 when it
// was kept as it was, or -1 after a message with the machine as it was.
int plyr_machine_memory(plyr_t *plyr, uint32_t size);

// Moves the emulator's newest message (or the fallback) onto the library's error stack;
// returns -1.
int plyr_move_cpu_error(const char *fallback);
// Takes the messages pushed since the stack held `count` back off it.
void plyr_drop_errors(int count);

// A run of the replay that the emulator cut short: its message goes onto the library's
// error stack for the first such run of the track only.
void plyr_run_report(plyr_t *plyr, int status);

// The library's inside, used by its other rooms.
namespace vexa {

// The clock a music's passes are reckoned in: an Amiga's for a Paula music (it runs untimed,
// as on an Amiga), an STE's for any other.
machine_clock_t music_clock(const music_t *m);
// Fills the geometry of a music at `rate` and tells whether its pass fits.
pass_fit_t pass_geometry(const music_t *m, uint32_t rate, pass_geometry_t *g);
// The output frames that the first `passes` passes of a music make, from its start: the
// YM-2149 keeps its sample grid across passes, the other chips drop each pass's fraction.
uint64_t pass_span_frames(const music_t *m, const pass_geometry_t &g, uint64_t passes);
// The cycles of the next pass of the music playing, its fraction carried on.
uint32_t pass_next_cycles(plyr_t *plyr);
// The output frames that a pass of `cycles` makes for a chip without its own count (Paula,
// DMA sound alone). The fraction of a frame is dropped, as it always was: a 50 Hz pass of
// Paula keeps its 883 frames at 44100 Hz.
uint32_t pass_next_frames(const plyr_t *plyr, uint32_t cycles);
// Opens a replay resource: the user folder, then the shared folder, then the copy built
// into the library (traced). Null after a message when none holds it.
istream_t *replay_open(const char *name);

}   // namespace vexa
