// The C interface's player record, shared by its units: a plyr_ instance on a machine of its
// own, which every call that runs the player binds for its duration (machine_scope_t).
#pragma once
#include <cstdint>
#include <cstdio>

#include "chips/mixer.h"
#include "player/plyr.h"
#include "player/plyr_machine.h"
#include "vexa/vexa.h"

constexpr size_t VEXA_ERROR_SIZE = 256;

// A song end found for a track: kept until the player is closed.
struct api_found_t {
    uint32_t length_ms;   // 0: none found (or not searched)
    bool searched;
};

struct vexa_player {
    uint32_t magic;             // VEXA_PLAYER_MAGIC while open, cleared at close
    plyr_machine_t *machine;    // the emulator, the chips and the player state, owned
    plyr_t *plyr;               // counts the track's frames, plays and repeats
    uint32_t configured_rate;   // the configuration's rate, put back before it is saved
    reg68_t start_regs;         // registers every track starts from, so a restart is exact
    int track;                  // 1-based, 0 when none could start
    bool ended;                 // no track playing: nothing to hand out until one starts
    bool broken;                // the emulation failed: every render fails
    uint32_t muted;             // bit v: voice v muted
    api_found_t found[VEXA_MAX_MUSICS];
    char cut_message[VEXA_ERROR_SIZE];   // the library's words for the track's cut run
    char error[VEXA_ERROR_SIZE];
};

constexpr uint32_t VEXA_PLAYER_MAGIC = 0x56584131;   // "VXA1"

// The interface's own helpers, out of the hosts' way.
namespace vexa_impl {

// A debug build checks that every call is given an open player: a closed one (or a pointer
// that never was one) is the host's fault, reported on stderr before the process aborts, as
// the C library's debug checks do. Release builds trust the host.
#ifdef NDEBUG
inline void api_check_open(const vexa_player *, const char *) {}
#else
void api_check_open(const vexa_player *v, const char *call);
#endif

// Refuses a null player with `fail`, and has a debug build check an open one.
#define API_OPEN_OR(v, fail)                                                                                           \
    do {                                                                                                               \
        if (!(v))                                                                                                      \
            return (fail);                                                                                             \
        vexa_impl::api_check_open((v), __func__);                                                                      \
    } while (0)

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
// After a call that ran the player: keeps the library's message of the track's first cut
// run for vexa_track_health (the error stack is the calling thread's).
void api_note_cut(vexa_player *v);
// The muted voices onto the chips.
void api_apply_mutes(const vexa_player *v);
// The next frames of the track, at most `want` mix frames, and with `stems` (else null) each
// stem's samples of them: their count (0 at the end), or -1 after api_fail. The machine is
// bound by the caller.
int api_next_frames(vexa_player *v, uint32_t *mix, int16_t *const *stems, int want);
// Up to `frames` frames into `out` (interleaved stereo, or null) and, with `stems`, each
// stem's samples: the count (short at the end of the track), or -1 after api_fail when none
// came. The machine is bound by the caller.
int64_t api_render(vexa_player *v, int16_t *out, int16_t *const *stems, int64_t frames);
// The current track from its start again, then forward to frame `at`: 0, or -1 after
// api_fail. The machine is bound by the caller.
int api_replay_to(vexa_player *v, uint64_t at);

}   // namespace vexa_impl
