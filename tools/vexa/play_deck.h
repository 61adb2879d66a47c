// Gapless playing: two decks, each a session on an emulated machine of its own. One plays
// (pulled by the audio thread); on the other a worker thread loads the next file, starts the
// next track and finds its length while the first plays. At the end of the playing track the
// audio thread goes on with the prepared one in the same buffer, so a track change, inside a
// file or to another file, leaves no gap.
#pragma once
#include "player/plyr_stems.h"
#include "tools/vexa/play_list.h"
#include "tools/vexa/session.h"
#include "tools/vexa/song_length.h"
#include "tools/vexa/tune_check.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct plyr_machine_t;

constexpr int DECK_PULL_FRAMES = 2048;   // frames taken from a session at a time

enum deck_state_t : int { DECK_FREE, DECK_PREPARING, DECK_READY, DECK_PLAYING };

struct deck_t {
    plyr_machine_t *machine = nullptr;
    session_t session;
    std::atomic<int> state{DECK_FREE};
    list_cursor_t at;       // the file and the track (resolved: never -1) it holds
    int tracks = 0;         // the file's track count
    uint64_t request = 0;   // the request it was prepared for
    song_length_t length;
    uint64_t frames = 0;     // frames of the track handed out
    bool end_seen = false;   // the player said its last pass has run
    bool over = false;       // every frame of the track has been handed out
    tune_watch_t told;
    uint32_t used = 0;               // with stems: the voices its first seconds sound (1 << stem)
    int loudness[PLYR_STEMS] = {};   // ...and how loud each gets
};

// A track to prepare; `jump` switches to it as soon as it is ready, else it follows the
// playing track at its end.
struct deck_request_t {
    list_cursor_t at;
    bool jump = false;
    uint64_t id = 0;
};

struct decks_t {
    deck_t deck[2];
    std::atomic<int> playing{0};   // the deck the audio thread pulls
    std::atomic<uint64_t> swaps{0};
    std::atomic<int> volume{100};      // percent
    std::atomic<int32_t> mask{0xFF};   // voices heard (plyr_voice_mask's bits), on every deck
    // Each voice on its own alongside the mix (plyr_stems.h), for the scopes; set before
    // decks_open.
    bool stems = false;
    std::vector<int16_t> stem_frames;      // the audio thread's: DECK_PULL_FRAMES per stem
    int16_t *stem_ptrs[PLYR_STEMS] = {};   // into stem_frames
    // Called by the audio thread with the frames it hands out, and the voices' samples of
    // those frames (null for a voice without them; `present` as plyr_stems_present gives
    // it): for the scopes. May be empty.
    std::function<void(const int16_t *stereo, const int16_t *const *stems, uint32_t present, int frames)> listen;
    // Loads a collection's file by its index (called by the worker).
    std::function<disk_t *(size_t, std::string &)> load;
    std::mutex lock;   // guards the request and the outcome
    std::condition_variable wake;
    deck_request_t want;        // id 0: none
    deck_request_t failed;      // id 0: none
    std::string failure;        // why `failed` could not be prepared
    std::string pull_failure;   // set by the audio thread when the player failed mid-track
    bool jumps = false;         // the request wanted is a jump
    bool stop = false;
    std::thread worker;
    std::map<std::pair<size_t, int>, song_length_t> lengths;   // worker only
    void (*notify)() = nullptr;                                // called when the main thread has news (any thread)
};

// Two machines with a player each, and the worker. False with `reason`.
bool decks_open(decks_t &d, uint32_t rate, std::string &reason);
void decks_close(decks_t &d);

// Asks the worker for a track (replacing any request not yet taken up, and a prepared track
// that is not the one asked for). Main thread.
void decks_request(decks_t &d, const deck_request_t &r);
// Drops the request and the prepared track: nothing follows the playing track.
void decks_cancel(decks_t &d);
// The request that failed since the last call (id 0: none), with its reason.
deck_request_t decks_take_failure(decks_t &d, std::string &reason);

// The audio thread's fill: `frames` stereo frames into `out` (silence where nothing plays).
void decks_fill(decks_t &d, int16_t *out, int frames);
// With the audio device locked: switches to the prepared track when it was asked for as a
// jump; true when it did.
bool decks_jump_if_ready(decks_t &d);
// The deck playing and the prepared one (null when none).
deck_t &decks_playing(decks_t &d);
deck_t *decks_ready(decks_t &d);

// Runs `f` with this thread bound to the playing deck's machine (with the device locked).
void decks_on_playing(decks_t &d, const std::function<void(deck_t &)> &f);
// Moves the playing track to `to_frames` from its start. False with `reason`.
bool decks_seek(decks_t &d, uint64_t to_frames, std::string &reason);
// Sets the voices heard on the playing machine (and on every track that follows).
void decks_set_mask(decks_t &d, int32_t mask);
