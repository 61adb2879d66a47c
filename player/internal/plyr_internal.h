// Player internals shared by its units: pass geometry, replay lookup and the run reports.
#pragma once
#include <cstdint>

#include "cpu/machine.h"
#include "player/internal/chips.h"
#include "player/plyr.h"

struct istream_t;

// Length of one pass of a music: 68000 cycles and output frames at the chips' rate.
struct pass_geometry_t {
    uint32_t rate;     // output rate of the chip that renders the music
    uint32_t cycles;
    uint32_t frames;
};

// Whether a music's pass can be rendered.
enum pass_fit_t {
    PASS_FITS,
    PASS_NO_RATE,          // replay rate 0
    PASS_NO_FRAME,         // the pass is shorter than one output frame
    PASS_TOO_MANY_FRAMES,  // more frames than the mix buffer holds
};

// Fills the geometry of a music at `rate` and tells whether its pass fits.
pass_fit_t pass_geometry(const music_t *m, uint32_t rate, pass_geometry_t *g);

// Opens a replay resource: the user folder, then the shared folder, then the copy built
// into the library (traced). Null after a message when none holds it.
istream_t *replay_open(const char *name);

// Moves the emulator's newest message (or the fallback) onto the library's error stack;
// returns -1.
int plyr_move_cpu_error(const char *fallback);
// Takes the messages pushed since the stack held `count` back off it.
void plyr_drop_errors(int count);

// A run of the replay that the emulator cut short: its message goes onto the library's
// error stack for the first such run of the track only.
void plyr_run_report(plyr_t *plyr, int status);
