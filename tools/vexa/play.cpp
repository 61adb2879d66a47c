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
#include "tools/vexa/play_options.h"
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

play_options_t &opt = play_opt;

constexpr int DEVICE_FRAMES = 2048;
constexpr int FRAME_MS = 33;   // at most 30 redraws a second

// What the terminal shows, to write only the lines that changed.
struct shown_t {
    int columns = 0, rows = 0;
    std::vector<std::string> lines;
};

// The screen's bytes: after a change of size all of it on a cleared screen, else only the
// lines that changed (each clears what is left of the old one). The last line stops short
// of the last column so the terminal never scrolls. Composed with the audio device locked
// (the view reads the player's state) and written after, so that a slow or stopped
// terminal never holds up the sound.
std::string draw(play_state_t &s, shown_t &shown)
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
    return out;
}

// Keys, news and the screen, until the end, q or a stop signal.
void run_loop(play_state_t &s, SDL_AudioDeviceID dev)
{
    shown_t shown;
    auto next_draw = std::chrono::steady_clock::now();
    while (!terminal_stop_signal()) {
        const int key = keys_read(FRAME_MS);
        SDL_LockAudioDevice(dev);
        const bool was_paused = s.paused;
        const bool go_on = key < 0 || play_key(s, key);
        if (s.paused != was_paused)
            SDL_PauseAudioDevice(dev, s.paused);
        play_take_news(s);
        if (s.searching && tags_generation(s.tags) != s.view_generation)
            play_refresh_view(s);   // tags read since: the matches grow
        const auto now = std::chrono::steady_clock::now();
        std::string screen;
        if (s.screen && now >= next_draw) {
            screen = draw(s, shown);
            next_draw = now + std::chrono::milliseconds(FRAME_MS);
        }
        SDL_UnlockAudioDevice(dev);
        if (!screen.empty()) {
            std::fwrite(screen.data(), 1, screen.size(), stdout);
            std::fflush(stdout);
        }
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
    play_ask(s, {s.list.order[0], opt.track}, false, 1);
    while (!terminal_stop_signal()) {
        std::string why;
        const deck_request_t failed = decks_take_failure(s.decks, why);
        if (failed.id)
            play_request_failed(s, failed, why);
        if (deck_t *ready = decks_ready(s.decks); ready && ready->request == s.awaiting)
            return true;
        if (s.awaiting == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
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
    s.screen = terminal_on_stdout();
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
    for (size_t i = s.skipped_told; i < s.skipped.size(); ++i)
        std::fprintf(stderr, "vexa: %s\n", s.skipped[i].c_str());   // shown on the screen only so far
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
    // Until the first track is ready there is no screen: skipped files are told at once.
    s.decks.stems = terminal_on_stdout() && s.scopes;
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
        if (int sig = terminal_stop_signal())
            stop_signal_resend(sig);   // interrupted while the first track was prepared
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

const command_t play_command = {"play", PLAY_SUMMARY, play_setup, run};
