// What `vexa play` keeps on its main thread: the collection, its tags and playlist, the
// decks, and what the screen shows (the list, the choice, the search, the messages).
#pragma once
#include "tools/vexa/play_deck.h"
#include "tools/vexa/play_list.h"
#include "tools/vexa/play_tags.h"
#include "tools/vexa/scope_trigger.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t PLAY_RATE = 44100;
constexpr size_t SCOPE_FRAMES = 4096;   // of each voice, kept for the scopes

// The recent output of each voice (or of the mix), written by the audio thread and read by
// the main thread, both with the device locked.
struct scope_ring_t {
    int voices = 0;   // 0: nothing recorded
    std::vector<int16_t> samples[4];
    size_t at = 0;                 // next position in each ring
    scope_trigger_t triggers[4];   // main thread: each scope's last window
};

struct play_state_t {
    std::vector<std::string> files;
    std::vector<std::string> shown;   // the files' names for people
    tag_cache_t tags;
    playlist_t list;
    decks_t decks;
    scope_ring_t ring;
    bool screen = false;   // the full screen on standard output
    bool scopes = true;
    bool paused = false, keys_shown = false, searching = false, solo_pending = false;
    std::string query;
    std::vector<size_t> view;   // the files the list shows, in its order
    uint64_t view_generation = 0;
    size_t selected = 0, top = 0, list_rows = 10;
    std::string message;
    std::vector<std::string> skipped;   // a line per skipped file
    size_t skipped_told = 0;            // those told on stderr already (the rest: at the end)
    uint64_t awaiting = 0;              // the request neither ready nor failed yet, 0: none
    int direction = 1;                  // its direction: +1 on, -1 back, 0 chosen
    bool jumping = false;               // it is a jump to `target`
    list_cursor_t target;
    uint64_t next_id = 1, seen_swaps = 0;
    bool over = false;
};

// Asks the worker for a track (a jump to it, or the track to follow the playing one), in a
// direction (+1 on, -1 back, 0 chosen) for skipping a file that fails.
void play_ask(play_state_t &s, list_cursor_t at, bool jump, int direction);
// A request failed: its file is marked, told, and the next one in its direction asked for.
void play_request_failed(play_state_t &s, const deck_request_t &r, const std::string &why);
// Takes in what the audio thread and the worker did: a track that started, a failure, a
// warning; sets `over` at the end of the list.
void play_take_news(play_state_t &s);
// The list's entries again (the order or the search changed, or tags came in).
void play_refresh_view(play_state_t &s);
// Acts on a key (`paused` may change; the caller tells the device); false to quit.
bool play_key(play_state_t &s, int key);

// The screen's lines for the terminal's size (updates the list's scroll position).
std::vector<std::string> play_view(play_state_t &s, int columns, int rows);
