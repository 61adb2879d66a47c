// The tool's player, on the process's default machine: started, given a music file, set to a
// track, and asked for frames. Used by render and play.
#pragma once
#include "chips/mixer.h"
#include "player/plyr.h"

#include <cstdint>
#include <string>
#include <vector>

struct session_t {
    plyr_t *plyr = nullptr;
    uint32_t rate = 0;         // output rate in Hz
    uint32_t configured = 0;   // the configuration's rate, written back at the end
    int user_folder = -1;      // open for its lock (see session.cpp), -1 when there is none
    std::vector<uint32_t> pass = std::vector<uint32_t>(MIX_BUFFER_FRAMES);   // frames of the pass
    size_t pass_pos = 0;                                                     // next frame to hand out
    size_t pass_len = 0;
    // With session_stems: every stem of the frames in `pass`, MIX_BUFFER_FRAMES per stem.
    std::vector<int16_t> stems;
};

// Starts the player at `rate` Hz (0: the configured rate): false with `reason`. A rate
// given here is for this run only; the configuration keeps its own.
bool session_open(session_t &s, uint32_t rate, std::string &reason);
// Gives it the disk of a music file (in place of the one it had).
bool session_load(session_t &s, const std::string &path, std::string &reason);
// Gives it a disk loaded by the caller (taken over, also when it fails).
bool session_load_disk(session_t &s, disk_t *disk, std::string &reason);
// Starts a track (1-based; 0: the disk's default) at once.
bool session_start(session_t &s, int track, std::string &reason);
// Up to `want` frames of the current track, low 16 bits left and high 16 bits right: the
// count written, or -1 with `reason`. `status` receives the player's bits when the call
// went to the player (0 otherwise): PLYR_END when the pass just run is the track's last
// (the next track is requested; the pass's frames still come first), PLYR_CHANGE when a
// requested track started (no frames then), PLYR_STOP when playing stopped.
int session_pull(session_t &s, uint32_t *frames, int want, int &status, std::string &reason);
// Turns the player's stems on, for the tracks started from now on (player/plyr_stems.h).
bool session_stems(session_t &s, std::string &reason);
// session_pull, and stems[k] (when not null) gets the frames' samples of stem k.
int session_pull_stems(session_t &s, uint32_t *frames, int16_t *const *stems, int want, int &status,
                       std::string &reason);
// True when every frame taken from the player has been handed out: the next pull goes to
// the player (and applies a requested change).
inline bool session_pass_used_up(const session_t &s) { return s.pass_pos == s.pass_len; }
// The length of the current track: its own, or the configured default time.
uint32_t session_track_ms(const session_t &s);
// Moves the current track to `to` frames from its start; `handed_out` is how many the
// session's caller has taken since the track started. Exact: the frames that follow are
// those that taking and dropping would have led to.
bool session_seek(session_t &s, uint64_t handed_out, uint64_t to, std::string &reason);
void session_close(session_t &s);
