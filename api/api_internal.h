// The C interface's player record, shared by its units: a plyr_ instance on a machine of its
// own, which every call that runs the player binds for its duration (machine_scope_t).
#pragma once
#include <cstdint>
#include <vector>

#include "chips/mixer.h"
#include "player/plyr.h"
#include "player/plyr_machine.h"
#include "vexa/vexa.h"

constexpr size_t VEXA_ERROR_SIZE = 256;

struct vexa_player {
    plyr_machine_t *machine;   // the emulator, the chips and the player state, owned
    plyr_t *plyr;
    uint32_t configured_rate;     // the configuration's rate, put back before it is saved
    reg68_t start_regs;           // registers every track starts from, so a restart is exact
    std::vector<uint32_t> pass;   // the frames of the last pass taken from the player
    size_t pass_pos;              // next frame to hand out
    size_t pass_len;
    int track;            // 1-based, 0 when none could start
    int repeats;          // VEXA_REPEAT_FOREVER or the count
    int repeats_done;     // ends of the track passed since it started
    bool end_in_buffer;   // the pass buffer holds the track's last frames
    bool ended;           // no track playing: nothing to hand out until one starts
    bool broken;          // the emulation failed: every render fails
    uint64_t position;    // frames handed out or skipped since the track started
    uint32_t muted;       // bit v: voice v muted
    char error[VEXA_ERROR_SIZE];
};

// The interface's own helpers, out of the hosts' way.
namespace vexa_impl {

// The player's machine bound on this thread for the life of the record; the machine bound
// before (the host's own plyr_ machine, say) comes back after.
struct machine_scope_t {
    plyr_machine_t *was;
    explicit machine_scope_t(const vexa_player *v) : was(plyr_machine_bind(v->machine)) {}
    ~machine_scope_t() { plyr_machine_bind(was); }
    machine_scope_t(const machine_scope_t &) = delete;
    machine_scope_t &operator=(const machine_scope_t &) = delete;
};

// Sets the player's error (or, with null, the failed open's) from a format: returns -1.
int api_fail(vexa_player *v, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// The same, with the oldest message of the library's error stack (the cause) after `what`,
// or `what` alone when the stack is empty; the stack is emptied.
int api_fail_library(vexa_player *v, const char *what);

// Starts track t (1-based, checked) from its beginning: 0, or -1 after api_fail.
int api_start_track(vexa_player *v, int t);
// Runs the track on by `frames` frames without handing them out: the frames skipped (fewer
// only at the end), or -1 after api_fail. Seeking goes through here.
int64_t api_skip_frames(vexa_player *v, uint64_t frames);
// The muted voices onto the chips.
void api_apply_mutes(const vexa_player *v);

}   // namespace vexa_impl
