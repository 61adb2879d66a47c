// The tool's player, on the process's default machine: started, given a music file, set to a
// track, and asked for frames. Used by render and play.
#pragma once
#include "player/plyr.h"

#include <cstdint>
#include <string>

struct session_t {
    plyr_t *plyr = nullptr;
    uint32_t rate = 0;         // output rate in Hz
    uint32_t configured = 0;   // the configuration's rate
    bool stems = false;        // the player's stems are on (session_stems)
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
// count written, or -1 with `reason`. `status` receives the player's bits (0 when the call
// did not go to the player): PLYR_END when the frames written end the track (the next
// track is requested), PLYR_CHANGE when a requested track started (no frames then),
// PLYR_STOP when playing stopped.
int session_pull(session_t &s, uint32_t *frames, int want, int &status, std::string &reason);
// Turns the player's stems on, for the tracks started from now on (player/plyr_stems.h).
bool session_stems(session_t &s, std::string &reason);
// session_pull, and stems[k] (when not null) gets the frames' samples of stem k (silence
// while the stems are off).
int session_pull_stems(session_t &s, uint32_t *frames, int16_t *const *stems, int want, int &status,
                       std::string &reason);
// Moves the current track to `to` frames from its start. Exact: the frames that follow are
// those that taking and dropping would have led to.
bool session_seek(session_t &s, uint64_t to, std::string &reason);
void session_close(session_t &s);
// The user folder, open and locked for the configuration file's read or write (the lock goes
// with the descriptor's close); -1 without a user folder.
int lock_user_folder();
