// The player's full screen as lines of text, for any size: a heading, the track playing,
// the voices (a scope and a meter each, or one line of meters), the list (or the keys), a
// message line and the search or hint line. Building it needs no terminal, so its fit is
// tested directly; terminal.h puts it on screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct screen_voice_t {
    std::string name;    // "A", "DMA", "1", ...
    uint8_t level = 0;   // 0 to 15
    bool heard = true;
    std::vector<int16_t> wave;   // the samples to picture, from a trigger; empty: none
    int scale = 0;               // the wave's height from its middle to the top; 0: its own peak
};

struct screen_row_t {
    std::string name, title, composer, length;
    bool bad = false;
};

struct screen_view_t {
    int columns = 80, rows = 24;
    std::string heading, now, detail;
    std::vector<screen_voice_t> voices;
    bool scopes = true;
    size_t count = 0;                          // entries in the list
    std::function<screen_row_t(size_t)> row;   // entry i of the list
    size_t selected = 0;                       // the entry chosen
    size_t playing = SIZE_MAX;                 // the entry playing, SIZE_MAX: not in the list
    size_t top = 0;                            // first entry shown: kept so the choice shows
    bool keys_shown = false;
    std::vector<std::string> keys;   // the `?` lines
    std::string message, bottom;
};

// The screen's lines, none wider than `columns`, `rows` of them (fewer only when the terminal
// has fewer than 3 rows). Updates `top`, and tells how many entries the list shows.
std::vector<std::string> screen_lines(screen_view_t &v, size_t &list_rows);

// Columns a text takes on a terminal (escape sequences take none, wide characters two).
int screen_width(const std::string &s);
// The text cut to `width` columns ("..." marks a cut when there is room); escape sequences
// are kept, and a line that has any ends with a reset.
std::string screen_fit(const std::string &s, int width);
// Cut, or padded with spaces, to exactly `width` columns.
std::string screen_pad(const std::string &s, int width);
