// The key table and the decoding of the terminal's escape sequences (ESC [ A, ESC [ 5 ~,
// ESC O H, ...). A lone ESC, with nothing after it within a moment, is the Escape key.
#include "tools/vexa/play_keys.h"

#include "tools/vexa/terminal.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns terminal input into key codes, and key codes into the player's actions. keys_read fetches
// a key and, after an ESC byte, has escape_sequence collect the rest; keys_action looks such a
// code up in this table. Arrow and page codes start above 0xFF, so they cannot clash with plain
// bytes. keys_lines prints the same table without the rows whose label is empty: these give the
// second key of a pair its own action, and the row above describes both.
const std::vector<key_row_t> rows = {
    {"space", "pause or play on", ACT_PAUSE, {' '}},
    {"n", "next track", ACT_NEXT, {'n', 'N'}},
    {"p", "previous track", ACT_PREV, {'p', 'P'}},
    {"left", "seek back 5 s", ACT_SEEK_BACK, {KEY_LEFT}},
    {"right", "seek on 5 s", ACT_SEEK_ON, {KEY_RIGHT}},
    {"+", "louder", ACT_LOUDER, {'+', '='}},
    {"-", "softer", ACT_SOFTER, {'-', '_'}},
    {"1-4", "mute or unmute a voice", ACT_MUTE, {'1', '2', '3', '4'}},
    {"s 1-4", "hear one voice alone", ACT_SOLO, {'s', 'S'}},
    {"0", "hear every voice", ACT_ALL_VOICES, {'0'}},
    {"up / down", "move in the list", ACT_UP, {KEY_UP}},
    {"", "", ACT_DOWN, {KEY_DOWN}},
    {"pgup / pgdn", "a page up or down", ACT_PAGE_UP, {KEY_PAGE_UP}},
    {"", "", ACT_PAGE_DOWN, {KEY_PAGE_DOWN}},
    {"home / end", "first or last entry", ACT_FIRST, {KEY_HOME}},
    {"", "", ACT_LAST, {KEY_END}},
    {"enter", "play the entry chosen", ACT_CHOOSE, {'\r', '\n'}},
    {"/", "search the list", ACT_SEARCH, {'/'}},
    {"r", "repeat none, all, one", ACT_REPEAT, {'r', 'R'}},
    {"z", "shuffle on or off", ACT_SHUFFLE, {'z', 'Z'}},
    {"?", "these keys", ACT_KEYS, {'?'}},
    {"q", "quit (Ctrl-C too)", ACT_QUIT, {'q', 'Q'}},
};

// After ESC: the rest of a sequence, or the Escape key itself.
int escape_sequence()
{
    // The 25 ms wait tells a sequence from the key: if no byte follows, `first` is neither '[' nor
    // 'O'.
    const int first = terminal_key(25);
    if (first != '[' && first != 'O')
        return KEY_ESCAPE;
    const int k = terminal_key(25);
    switch (k) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    default: break;
    }
    if (k < '0' || k > '9')
        return -1;
    // ESC [ 6 ~ gives n = 6, page down. ESC [ 1 5 ~ gives 1 * 10 + 5 = 15, which has no case and
    // returns -1, as if no key had come.
    int n = k - '0', c;
    while ((c = terminal_key(25)) >= '0' && c <= '9')
        n = n * 10 + (c - '0');
    if (c != '~')
        return -1;
    switch (n) {
    case 1:
    case 7: return KEY_HOME;
    case 4:
    case 8: return KEY_END;
    case 5: return KEY_PAGE_UP;
    case 6: return KEY_PAGE_DOWN;
    default: return -1;
    }
}

}   // namespace

play_action_t keys_action(int code)
{
    for (const key_row_t &r : rows)
        if (std::find(r.codes.begin(), r.codes.end(), code) != r.codes.end())
            return r.action;
    return ACT_NONE;
}

std::vector<std::string> keys_lines()
{
    size_t width = 0;
    for (const key_row_t &r : rows)
        width = std::max(width, std::strlen(r.label));
    std::vector<std::string> out;
    // The longest label, "pgup / pgdn", has 11 characters, so "q" gets 11 + 3 - 1 = 13 spaces and
    // the descriptions line up.
    for (const key_row_t &r : rows)
        if (*r.label)
            out.push_back("  " + std::string(r.label) + std::string(width + 3 - std::strlen(r.label), ' ') + r.what);
    return out;
}

int keys_read(int timeout_ms)
{
    const int key = terminal_key(timeout_ms);
    return key == 27 ? escape_sequence() : key;
}
