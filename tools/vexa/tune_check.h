// Tunes that cannot play, told to the user: one warning per track whose init routine or
// play routine the library cut short at its run bound, outputs silent from start to end, and
// the short trial run of each track behind `vexa info --check`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct plyr_t;
struct session_t;

// "track N: the tune's init routine did not return within M instructions" (or its play
// routine) for the track playing; "" while every run of it has returned.
std::string tune_warning(const plyr_t *p);

// Tells each track's warning once, as the tracks change.
struct tune_watch_t {
    int track = 0;
    bool told = false;
};
// The warning of the track playing when it has not been told yet, else "".
std::string tune_watch_poll(tune_watch_t &w, const plyr_t *p);

// Whether any frame seen so far holds sound.
struct silence_watch_t {
    bool heard = false;
    void add(const uint32_t *frames, size_t n);
};

// What a trial run of a track found.
struct tune_check_t {
    int track;
    std::string verdict;   // "plays", "silent", "init cut", "play cut" or "cannot start"
    std::string detail;    // the warning or the reason; "" when it plays
};
constexpr uint32_t TUNE_CHECK_SECONDS = 5;
// Plays the first seconds of every track of a music file on the session's player (the one
// player of the process); empty with `reason` when the player cannot take the file.
std::vector<tune_check_t> tune_check_file(session_t &s, const std::string &path, std::string &reason);
