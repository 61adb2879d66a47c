// vexa play: real-time playback of music files and whole collections through SDL2 audio.
// Folders are walked for their music files; the list, the search, the voices and the keys
// are on a full screen when standard output is a terminal, else one line per track on
// standard output. Each next track is prepared on a second machine while the current one
// plays, so tracks and files follow each other without a gap; a file that cannot load is
// skipped with a line, and the exit status is then 1.
#include "tools/vexa/command.h"
#include "tools/vexa/duration.h"
#include "tools/vexa/library.h"
#include "tools/vexa/play_input.h"
#include "tools/vexa/play_keys.h"
#include "tools/vexa/play_screen.h"
#include "tools/vexa/play_state.h"
#include "tools/vexa/play_walk.h"
#include "tools/vexa/report.h"
#include "tools/vexa/song_length.h"
#include "tools/vexa/stop_signal.h"
#include "tools/vexa/terminal.h"
#include "tools/vexa/text.h"

#include "player/plyr_stems.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

struct play_options_t {
    std::vector<std::string> inputs;
    int track = 0;   // 0: the first file's default
    bool shuffle = false;
    std::string repeat = "none";
    bool no_scope = false;
    bool name_list = false;   // -@
};
play_options_t opt;

constexpr int DEVICE_FRAMES = 2048;
constexpr uint32_t SEEK_MS = 5000;
constexpr int VOLUME_STEP = 10, VOLUME_MAX = 200;   // percent
constexpr int FRAME_MS = 33;                        // at most 30 redraws a second
constexpr const char *KEYS_NOTES = "The voices 1-4 are the YM-2149's channels A, B and C and the STE's DMA sound,\n"
                                   "or Paula's voices 1-4. The search matches file names, titles, composers and\n"
                                   "rippers, without regard to case or accents; enter plays the entry chosen, esc\n"
                                   "returns to the whole list. Folders are walked in name order, sub-folders first.\n";

// A skipped file or a warning: on the screen's message line (and again on stderr at the
// end), or on stderr at once without a screen.
void tell(play_state_t &s, const std::string &what, const std::string &why, bool skipped)
{
    const std::string line = input_display_name(what) + ": " + why;
    if (skipped)
        s.skipped.push_back(line);
    if (s.screen)
        s.message = line;
    else
        report_failure(input_display_name(what), why);
}

void ask(play_state_t &s, list_cursor_t at, bool jump, int direction)
{
    s.awaiting = s.next_id++;
    s.direction = direction;
    s.jumping = jump;
    s.target = at;
    decks_request(s.decks, {at, jump, s.awaiting});
}

// The track after the playing one, to follow it without a gap; none at the end of the list.
// Asked again when the playlist's order or repeat changes (unless a jump is under way).
void ask_next(play_state_t &s)
{
    const deck_t &cur = decks_playing(s.decks);
    list_cursor_t next;
    if (!cur.over && list_next(s.list, cur.at, cur.tracks, true, next)) {
        ask(s, next, false, 1);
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
    if (s.jumping && s.awaiting && cur.request != s.awaiting)
        return;   // a jump asked for before this track started is still on its way
    ask_next(s);
}

// A request failed: the file is skipped and the one after it (in the request's direction)
// asked for; nothing more when there is none.
void request_failed(play_state_t &s, const deck_request_t &r, const std::string &why)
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
        ask(s, next, r.jump, s.direction);
}

// News from the audio thread and the worker, with the device locked.
void take_news(play_state_t &s)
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
        request_failed(s, failed, why);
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
    ask(s, to, true, direction);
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

void refresh_view(play_state_t &s)
{
    if (s.searching) {
        s.view = tags_search(s.tags, s.query);
    } else {
        s.view = s.list.order;
    }
    s.view_generation = tags_generation(s.tags);
}

void leave_search(play_state_t &s)
{
    s.searching = false;
    s.query.clear();
    refresh_view(s);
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
    ask(s, {file, 1}, true, 0);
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
        refresh_view(s);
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
        refresh_view(s);
        s.selected = size_t(std::find(s.view.begin(), s.view.end(), playing) - s.view.begin());
    }
    ask_next_again(s);
}

// Returns false to quit.
bool act(play_state_t &s, SDL_AudioDeviceID dev, int key)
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
    case ACT_PAUSE:
        s.paused = !s.paused;
        SDL_PauseAudioDevice(dev, s.paused);
        break;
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
        refresh_view(s);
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

// What the terminal shows, to write only the lines that changed.
struct shown_t {
    int columns = 0, rows = 0;
    std::vector<std::string> lines;
};

// The screen: after a change of size all of it on a cleared screen, else only the lines
// that changed (each clears what is left of the old one). The last
// line stops short of the last column so the terminal never scrolls.
void draw(play_state_t &s, shown_t &shown)
{
    int columns, rows;
    terminal_size(columns, rows);
    std::vector<std::string> lines = play_view(s, columns, rows);
    if (!lines.empty())
        lines.back() = screen_fit(lines.back(), columns - 1);
    const bool whole =
        terminal_resized() || columns != shown.columns || rows != shown.rows || lines.size() != shown.lines.size();
    std::string out = whole ? "\033[2J" : "";
    for (size_t i = 0; i < lines.size(); ++i)
        if (whole || lines[i] != shown.lines[i])
            out += "\033[" + std::to_string(i + 1) + ";1H" + lines[i] + "\033[K";
    shown = {columns, rows, std::move(lines)};
    if (!out.empty()) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
}

// Keys, news and the screen, until the end, q or a stop signal.
void run_loop(play_state_t &s, SDL_AudioDeviceID dev)
{
    shown_t shown;
    auto next_draw = std::chrono::steady_clock::now();
    while (!terminal_stop_signal()) {
        const int key = keys_read(FRAME_MS);
        SDL_LockAudioDevice(dev);
        const bool go_on = key < 0 || act(s, dev, key);
        take_news(s);
        if (s.searching && tags_generation(s.tags) != s.view_generation)
            refresh_view(s);   // tags read since: the matches grow
        const auto now = std::chrono::steady_clock::now();
        if (s.screen && now >= next_draw) {
            draw(s, shown);
            next_draw = now + std::chrono::milliseconds(FRAME_MS);
        }
        SDL_UnlockAudioDevice(dev);
        if (!go_on || s.over)
            break;
    }
}

// Sound libraries below SDL print their own complaints on stderr while SDL tries its
// drivers; SDL_GetError has the one that counts. They are shown only with --verbose.
struct quiet_stderr_t {
    int saved = -1;
    quiet_stderr_t()
    {
        if (library_debug_hook())
            return;
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~quiet_stderr_t()
    {
        if (saved < 0)
            return;
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
};

// The voices' samples into the scope ring, in the screen's order: Paula's four, else the
// YM-2149's three and the DMA sound (its two sides' mean). Audio thread, device locked.
void record_voices(scope_ring_t &ring, const int16_t *const *stems, uint32_t present, int n)
{
    const bool paula = present >> PLYR_STEM_PAULA_0 & 0xF;
    ring.voices = 4;
    for (auto &r : ring.samples)
        if (r.size() != SCOPE_FRAMES)
            r.assign(SCOPE_FRAMES, 0);
    for (int i = 0; i < n; ++i) {
        const size_t at = (ring.at + size_t(i)) % SCOPE_FRAMES;
        for (int k = 0; k < 4; ++k) {
            const int16_t *a = stems[paula ? PLYR_STEM_PAULA_0 + k : k];
            int v = a ? a[i] : 0;
            if (!paula && k == 3 && stems[PLYR_STEM_DMA_R])
                v = (v + stems[PLYR_STEM_DMA_R][i]) / 2;
            ring.samples[k][at] = int16_t(v);
        }
    }
    ring.at = (ring.at + size_t(n)) % SCOPE_FRAMES;
}

void fill(void *userdata, Uint8 *stream, int len)
{
    decks_fill(*static_cast<decks_t *>(userdata), reinterpret_cast<int16_t *>(stream), len / 4);
}

// Opens the audio device: "" or why there is none.
std::string open_device(play_state_t &s, SDL_AudioDeviceID &dev)
{
    quiet_stderr_t quiet;
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        return SDL_GetError();
    SDL_AudioSpec want = {}, have = {};
    want.freq = int(PLAY_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = DEVICE_FRAMES;
    want.callback = fill;
    want.userdata = &s.decks;
    dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev) {
        std::string why = SDL_GetError();
        SDL_Quit();
        return why;
    }
    return "";
}

// The first track that can play, before the device opens: skipped files are told on
// stderr; false when no file can play.
bool first_track(play_state_t &s)
{
    ask(s, {s.list.order[0], opt.track}, false, 1);
    while (!terminal_stop_signal()) {
        std::string why;
        const deck_request_t failed = decks_take_failure(s.decks, why);
        if (failed.id)
            request_failed(s, failed, why);
        if (deck_t *ready = decks_ready(s.decks); ready && ready->request == s.awaiting)
            return true;
        if (s.awaiting == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void setup(CLI::App &app)
{
    app.add_option("inputs", opt.inputs, "files, folders (all music below) or '-' (stdin)")->type_name("FILE|DIR");
    app.add_flag("-@", opt.name_list, "names of files and folders from stdin, one a line");
    app.add_option("--track", opt.track, "first track of the first file; default: its default track")
        ->check(CLI::Range(1, VEXA_MAX_MUSICS))
        ->type_name("N");
    app.add_flag("--shuffle", opt.shuffle, "play the files in a random order");
    app.add_option("--repeat", opt.repeat, "none (stop at the end), all (again), one (a track)")
        ->check(CLI::IsMember({"none", "all", "one"}))
        ->type_name("MODE");
    app.add_flag("--no-scope", opt.no_scope, "level meters only, no oscilloscopes");
    std::string keys = "Keys:\n";
    for (const std::string &line : keys_lines())
        keys += line + "\n";
    app.footer(keys + KEYS_NOTES);
}

repeat_t repeat_of(const std::string &name)
{
    return name == "all" ? repeat_t::all : name == "one" ? repeat_t::one : repeat_t::none;
}

// The collection: the inputs expanded and walked; false (the reasons told) when it is empty.
bool collect(play_state_t &s, int &status)
{
    if (opt.name_list)
        opt.inputs.push_back("-@");
    if (opt.inputs.empty()) {
        status = report_usage("play", "give music files or folders to play ('-@' reads their names)");
        return false;
    }
    std::string why;
    if (!input_expand(opt.inputs, why)) {
        status = report_usage("play", why);
        return false;
    }
    walk_result_t walk = walk_inputs(opt.inputs);
    for (const std::string &problem : walk.problems)
        std::fprintf(stderr, "vexa: %s\n", problem.c_str());
    if (walk.files.empty()) {
        status = walk.problems.empty() ? report_failure("play", "nothing to play") : EXIT_FAILED;
        return false;
    }
    s.files = std::move(walk.files);
    for (const std::string &name : walk.shown)
        s.shown.push_back(text_for_terminal(input_display_name(name).c_str()));
    return true;
}

void start_screen(play_state_t &s)
{
    terminal_keys_begin(input_stdin_taken());
    if (s.screen)
        terminal_screen_begin();
}

int finish(play_state_t &s, SDL_AudioDeviceID dev, bool played_out)
{
    if (played_out && !terminal_stop_signal())
        SDL_Delay(Uint32(DEVICE_FRAMES * 2 * 1000 / PLAY_RATE));   // the last buffers play out
    SDL_CloseAudioDevice(dev);
    SDL_Quit();
    terminal_screen_end();
    terminal_keys_end();
    if (s.screen)
        for (const std::string &line : s.skipped)
            std::fprintf(stderr, "vexa: %s\n", line.c_str());
    decks_close(s.decks);
    tags_stop(s.tags);
    if (int sig = terminal_stop_signal())
        stop_signal_resend(sig);
    return s.skipped.empty() ? EXIT_DONE : EXIT_FAILED;
}

int run()
{
    static play_state_t s;
    int status = EXIT_FAILED;
    if (!collect(s, status))
        return status;
    s.scopes = !opt.no_scope;
    s.list = list_make(s.files.size(), repeat_of(opt.repeat));
    if (opt.shuffle)
        list_shuffle(s.list, true, s.files.size(),
                     uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    s.view = s.list.order;
    s.decks.load = [](size_t file, std::string &why) { return input_load(s.files[file], why); };
    s.decks.notify = terminal_wake;
    s.screen = terminal_on_stdout();
    s.decks.stems = s.screen && s.scopes;
    if (s.decks.stems)
        s.decks.listen = [](const int16_t *, const int16_t *const *stems, uint32_t present, int n) {
            record_voices(s.ring, stems, present, n);
        };
    tags_start(s.tags, s.files, s.shown, true);
    std::string why;
    stop_signals_note();
    if (!decks_open(s.decks, PLAY_RATE, why) || !first_track(s)) {
        if (!why.empty())
            report_failure("play", why);
        decks_close(s.decks);
        tags_stop(s.tags);
        return EXIT_FAILED;
    }
    SDL_AudioDeviceID dev = 0;
    why = open_device(s, dev);
    if (!why.empty()) {
        decks_close(s.decks);
        tags_stop(s.tags);
        return report_failure("no sound device", why + "; to listen anyway, write the sound to a player "
                                                       "(vexa render FILE -o - | aplay) or choose another "
                                                       "SDL_AUDIODRIVER");
    }
    start_screen(s);
    SDL_PauseAudioDevice(dev, 0);
    run_loop(s, dev);
    return finish(s, dev, s.over);
}

}   // namespace

const command_t play_command = {"play", "play music files and folders through the sound card", setup, run};
