// The keys of `vexa play`, in one table: the key reader, the `?` screen, the help text and
// the README's list all come from it.
#pragma once
#include <string>
#include <vector>

// Key codes beyond single bytes.
constexpr int KEY_UP = 0x101, KEY_DOWN = 0x102, KEY_RIGHT = 0x103, KEY_LEFT = 0x104;
constexpr int KEY_PAGE_UP = 0x105, KEY_PAGE_DOWN = 0x106, KEY_HOME = 0x107, KEY_END = 0x108;
constexpr int KEY_ESCAPE = 27, KEY_ENTER = '\r', KEY_BACKSPACE = 127;

enum play_action_t {
    ACT_NONE,
    ACT_PAUSE,
    ACT_NEXT,
    ACT_PREV,
    ACT_SEEK_BACK,
    ACT_SEEK_ON,
    ACT_LOUDER,
    ACT_SOFTER,
    ACT_MUTE,   // the voice of the digit
    ACT_SOLO,   // the next digit's voice alone
    ACT_ALL_VOICES,
    ACT_UP,
    ACT_DOWN,
    ACT_PAGE_UP,
    ACT_PAGE_DOWN,
    ACT_FIRST,
    ACT_LAST,
    ACT_CHOOSE,
    ACT_SEARCH,
    ACT_REPEAT,
    ACT_SHUFFLE,
    ACT_KEYS,
    ACT_QUIT,
};

struct key_row_t {
    const char *label;   // as the user reads it
    const char *what;
    play_action_t action;
    std::vector<int> codes;
};

// The action of a key code outside the search line (ACT_NONE for other keys).
play_action_t keys_action(int code);
// "  label   what" lines, the labels padded to one width: the help text's and README's list.
std::vector<std::string> keys_lines();
// The next key from the terminal (arrows and page keys decoded), or -1 within `timeout_ms`.
int keys_read(int timeout_ms);
