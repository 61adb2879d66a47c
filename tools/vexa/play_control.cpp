// What the keys do, and the requests that keep the next track coming: the playlist's moves
// turned into deck requests, and the news of the audio thread and the worker turned into
// the list's choice, messages and the next request. Main thread, audio device locked.
#include "tools/vexa/play_state.h"

#include "tools/vexa/duration.h"
#include "tools/vexa/play_input.h"
#include "tools/vexa/play_keys.h"
#include "tools/vexa/report.h"
#include "tools/vexa/text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr uint32_t SEEK_MS = 5000;
constexpr int VOLUME_STEP = 10, VOLUME_MAX = 200;   // percent

// A skipped file or a warning: on the screen's message line (and again on stderr at the
// end), or on stderr at once without a screen.
void tell(play_state_t &s, const std::string &what, const std::string &why, bool skipped)
{
    const std::string line = input_display_name(what) + ": " + why;
    if (skipped)
        s.skipped.push_back(line);
    if (s.screen) {
        s.message = line;
        return;
    }
    report_failure(input_display_name(what), why);
    s.skipped_told = s.skipped.size();
}

// The track after the playing one, to follow it without a gap; none at the end of the list.
// Asked again when the playlist's order or repeat changes (unless a jump is under way).
void ask_next(play_state_t &s)
{
    const deck_t &cur = decks_playing(s.decks);
    list_cursor_t next;
    if (!cur.over && list_next(s.list, cur.at, cur.tracks, true, next)) {
        play_ask(s, next, false, 1);
        return;
    }
    s.awaiting = 0;
    decks_cancel(s.decks);
}

void ask_next_again(play_state_t &s)
{
    if (!(s.jumping && s.awaiting))
        ask_next(s);
}

// A one-track file without a length tag shows the length the player found once it plays.
void learn_length(play_state_t &s, const deck_t &cur)
{
    const std::string source = cur.length.source;
    if (cur.tracks != 1 || source == "tag" || source == "default")
        return;
    file_tags_t t = tags_get(s.tags, cur.at.file);
    if (t.state == tag_state_t::read && t.length_ms == 0) {
        t.length_ms = cur.length.ms;
        tags_set(s.tags, cur.at.file, t);
    }
}

// After the playing track changed: the list follows it, and the track after it is asked for.
void track_started(play_state_t &s)
{
    const deck_t &cur = decks_playing(s.decks);
    if (!s.searching) {
        auto it = std::find(s.view.begin(), s.view.end(), cur.at.file);
        if (it != s.view.end())
            s.selected = size_t(it - s.view.begin());
    }
    if (!s.screen) {
        const music_t *m = cur.session.plyr->cur_music;
        std::printf("%s: track %d/%d  %s  (%s)\n", input_display_name(s.files[cur.at.file]).c_str(), cur.at.track,
                    cur.tracks, text_for_terminal(m ? m->name : nullptr).c_str(), format_mss(cur.length.ms).c_str());
        std::fflush(stdout);
    }
    learn_length(s, cur);
    if (s.jumping && s.awaiting && cur.request != s.awaiting)
        return;   // a jump asked for before this track started is still on its way
    ask_next(s);
}

// Next or previous track by key: from the track a jump is already heading for, if any.
void step(play_state_t &s, int direction)
{
    const deck_t &cur = decks_playing(s.decks);
    const list_cursor_t from = s.jumping && s.awaiting ? s.target : cur.at;
    const int tracks = s.jumping && s.awaiting ? 0 : cur.tracks;
    list_cursor_t to;
    const bool found = direction > 0 ? list_next(s.list, from, tracks, false, to) : list_prev(s.list, from, to);
    if (!found) {
        if (direction < 0)
            to = from;   // before the first: the first again
        else {
            s.message = "the last track of the list";
            return;
        }
    }
    play_ask(s, to, true, direction);
}

void seek(play_state_t &s, int64_t delta_ms)
{
    const deck_t &cur = decks_playing(s.decks);
    if (cur.over)
        return;
    const int64_t last = int64_t(cur.length.ms > 100 ? cur.length.ms - 100 : 0) * PLAY_RATE / 1000;
    const int64_t to = std::clamp<int64_t>(int64_t(cur.frames) + delta_ms * int64_t(PLAY_RATE) / 1000, 0, last);
    std::string why;
    if (!decks_seek(s.decks, uint64_t(to), why))
        tell(s, s.files[cur.at.file], why, false);
}

// The voice a key 1-4 stands for: Paula's four voices, else the YM-2149's three channels
// and the DMA sound.
int voice_of_digit(play_state_t &s, int key)
{
    const plyr_t *p = decks_playing(s.decks).session.plyr;
    const int k = key - '1';
    return p && p->cur_music && (p->cur_music->hwflags & VEXA_HW_PAULA) ? 4 + k : k;
}

void leave_search(play_state_t &s)
{
    s.searching = false;
    s.query.clear();
    play_refresh_view(s);
    const size_t playing = decks_playing(s.decks).at.file;
    s.selected = size_t(std::find(s.view.begin(), s.view.end(), playing) - s.view.begin());
}

// Plays the entry chosen in the list.
void choose(play_state_t &s)
{
    if (s.selected >= s.view.size())
        return;
    const size_t file = s.view[s.selected];
    if (s.searching)
        leave_search(s);
    s.selected = size_t(std::find(s.view.begin(), s.view.end(), file) - s.view.begin());
    s.list.bad[file] = false;   // chosen by hand: tried again
    play_ask(s, {file, 1}, true, 0);
}

// A key typed on the search line; false when it is no search key.
bool search_key(play_state_t &s, int key)
{
    if (key == KEY_ESCAPE) {
        leave_search(s);
    } else if (key == KEY_BACKSPACE || key == 8) {
        while (!s.query.empty() && (s.query.back() & 0xC0) == 0x80)
            s.query.pop_back();
        if (!s.query.empty())
            s.query.pop_back();
    } else if (key >= 0x20 && key < 0x100 && key != 0x7F) {
        s.query += char(key);
    } else {
        return false;
    }
    if (s.searching) {
        play_refresh_view(s);
        s.selected = s.top = 0;
    }
    return true;
}

void move_selection(play_state_t &s, long by)
{
    const long last = long(s.view.size()) - 1;
    s.selected = size_t(std::clamp(long(s.selected) + by, 0L, std::max(last, 0L)));
}

void toggle_shuffle(play_state_t &s)
{
    const size_t playing = decks_playing(s.decks).at.file;
    list_shuffle(s.list, !s.list.shuffled, playing,
                 uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!s.searching) {
        play_refresh_view(s);
        s.selected = size_t(std::find(s.view.begin(), s.view.end(), playing) - s.view.begin());
    }
    ask_next_again(s);
}

}   // namespace

void play_ask(play_state_t &s, list_cursor_t at, bool jump, int direction)
{
    s.awaiting = s.next_id++;
    s.direction = direction;
    s.jumping = jump;
    s.target = at;
    decks_request(s.decks, {at, jump, s.awaiting});
}

// A request failed: the file is skipped and the one after it (in the request's direction)
// asked for; nothing more when there is none.
void play_request_failed(play_state_t &s, const deck_request_t &r, const std::string &why)
{
    if (r.id != s.awaiting)
        return;
    s.awaiting = 0;
    s.list.bad[r.at.file] = true;
    file_tags_t t = tags_get(s.tags, r.at.file);
    t.state = tag_state_t::bad;
    t.reason = why;
    tags_set(s.tags, r.at.file, t);
    tell(s, s.files[r.at.file], s.files.size() > 1 ? why + "; skipped" : why, true);
    list_cursor_t next;
    const bool found = s.direction < 0 ? list_prev(s.list, r.at, next) : list_next(s.list, r.at, 0, false, next);
    if (found && s.direction != 0)
        play_ask(s, next, r.jump, s.direction);
}

// News from the audio thread and the worker, with the device locked.
void play_take_news(play_state_t &s)
{
    decks_jump_if_ready(s.decks);
    if (s.decks.swaps != s.seen_swaps) {
        s.seen_swaps = s.decks.swaps;
        track_started(s);
    }
    if (deck_t *ready = decks_ready(s.decks); ready && ready->request == s.awaiting && !s.jumping)
        s.awaiting = 0;
    std::string why;
    const deck_request_t failed = decks_take_failure(s.decks, why);
    if (failed.id)
        play_request_failed(s, failed, why);
    std::string broke;
    {
        std::lock_guard<std::mutex> hold(s.decks.lock);
        broke.swap(s.decks.pull_failure);
    }
    deck_t &cur = decks_playing(s.decks);
    if (!broke.empty())
        tell(s, s.files[cur.at.file], broke, false);
    if (!cur.over) {
        const std::string warning = tune_watch_poll(cur.told, cur.session.plyr);
        if (!warning.empty())
            tell(s, s.files[cur.at.file], warning, false);
    }
    s.over = cur.over && s.awaiting == 0 && !decks_ready(s.decks);
}

void play_refresh_view(play_state_t &s)
{
    if (s.searching) {
        s.view = tags_search(s.tags, s.query);
    } else {
        s.view = s.list.order;
    }
    s.view_generation = tags_generation(s.tags);
}

bool play_key(play_state_t &s, int key)
{
    if (s.searching && key != KEY_ENTER && key != '\n' && search_key(s, key))
        return true;
    if (s.solo_pending && key >= '1' && key <= '4') {
        s.solo_pending = false;
        decks_set_mask(s.decks, 1 << voice_of_digit(s, key));
        return true;
    }
    s.solo_pending = false;
    if (key == KEY_ESCAPE && s.keys_shown) {
        s.keys_shown = false;
        return true;
    }
    const long page = long(std::max<size_t>(s.list_rows, 2) - 1);
    switch (keys_action(key)) {
    case ACT_QUIT: return false;
    case ACT_PAUSE: s.paused = !s.paused; break;
    case ACT_NEXT: step(s, 1); break;
    case ACT_PREV: step(s, -1); break;
    case ACT_SEEK_BACK: seek(s, -int64_t(SEEK_MS)); break;
    case ACT_SEEK_ON: seek(s, SEEK_MS); break;
    case ACT_LOUDER: s.decks.volume = std::min(VOLUME_MAX, s.decks.volume + VOLUME_STEP); break;
    case ACT_SOFTER: s.decks.volume = std::max(0, s.decks.volume - VOLUME_STEP); break;
    case ACT_MUTE: decks_set_mask(s.decks, s.decks.mask ^ (1 << voice_of_digit(s, key))); break;
    case ACT_SOLO: s.solo_pending = true; break;
    case ACT_ALL_VOICES: decks_set_mask(s.decks, 0xFF); break;
    case ACT_UP: move_selection(s, -1); break;
    case ACT_DOWN: move_selection(s, 1); break;
    case ACT_PAGE_UP: move_selection(s, -page); break;
    case ACT_PAGE_DOWN: move_selection(s, page); break;
    case ACT_FIRST: move_selection(s, -long(s.view.size())); break;
    case ACT_LAST: move_selection(s, long(s.view.size())); break;
    case ACT_CHOOSE: choose(s); break;
    case ACT_SEARCH:
        s.searching = true;
        s.keys_shown = false;
        play_refresh_view(s);
        break;
    case ACT_REPEAT:
        s.list.repeat = s.list.repeat == repeat_t::none  ? repeat_t::all
                        : s.list.repeat == repeat_t::all ? repeat_t::one
                                                         : repeat_t::none;
        ask_next_again(s);
        break;
    case ACT_SHUFFLE: toggle_shuffle(s); break;
    case ACT_KEYS: s.keys_shown = !s.keys_shown; break;
    default: break;
    }
    return true;
}
