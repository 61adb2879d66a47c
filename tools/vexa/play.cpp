// vexa play: real-time playback through SDL2 audio of a playlist of music files, from the
// chosen track to the end of the last file's last track, with a status line, a level meter
// per voice and keys: space pause, n / p next / previous track (across files), left / right
// seek 5 s, + / - volume, 1-4 mute a voice, ? the keys, q quit. A track without a length
// of its own plays for the song end the library finds.
#include "tools/vexa/command.h"
#include "tools/vexa/duration.h"
#include "tools/vexa/library.h"
#include "tools/vexa/play_meter.h"
#include "tools/vexa/report.h"
#include "tools/vexa/session.h"
#include "tools/vexa/song_length.h"
#include "tools/vexa/stop_signal.h"
#include "tools/vexa/terminal.h"
#include "tools/vexa/text.h"
#include "tools/vexa/tune_check.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

struct play_options_t {
    std::vector<std::string> files;
    int track = 0;   // 0: the disk's default
};
play_options_t opt;

constexpr uint32_t PLAY_RATE = 44100;
constexpr int DEVICE_FRAMES = 2048;
constexpr size_t NAME_WIDTH = 40;
constexpr uint32_t SEEK_MS = 5000;
constexpr int VOLUME_STEP = 10, VOLUME_MAX = 200;   // percent
constexpr const char *KEYS_TEXT = "space pause, n / p next / previous track, left / right seek 5 s, + / - volume, "
                                  "1-4 mute a voice, ? keys, q quit";

// Shared between the audio callback and the main thread; the player itself is only touched
// with the device locked. The callback stops pulling when the main thread has work to do
// first: the next file, or the length of a track that just started.
struct playback_t {
    session_t session;
    std::atomic<uint64_t> track_frames{0};   // frames of the current track handed out
    std::atomic<bool> ended{false};          // after a failure
    std::atomic<bool> file_done{false};      // the file's last track has ended
    std::atomic<bool> needs_length{false};   // a track started whose length is still to be found
    std::atomic<int> volume{100};            // percent
    std::string failure;                     // set before `ended`
    tune_watch_t told;                       // warnings of cut tunes, one per track
    // Main thread only.
    std::atomic<uint32_t> track_ms{0};
    size_t file = 0;
    std::map<std::pair<size_t, int>, song_length_t> lengths;   // per file and track
    bool over = false;                                         // nothing more to play
};

int16_t scaled(int16_t v, int volume)
{
    int32_t x = int32_t(v) * volume / 100;
    return int16_t(std::clamp(x, -32768, 32767));
}

void fill(void *userdata, Uint8 *stream, int len)
{
    playback_t &pb = *static_cast<playback_t *>(userdata);
    int16_t *out = reinterpret_cast<int16_t *>(stream);
    int want = len / 4;
    uint32_t frames[DEVICE_FRAMES];
    const int volume = pb.volume;
    while (want > 0 && !pb.ended && !pb.file_done && !pb.needs_length) {
        int status;
        int n = session_pull(pb.session, frames, std::min(want, DEVICE_FRAMES), status, pb.failure);
        if (n < 0) {
            pb.ended = true;
            break;
        }
        if (status & PLYR_STOP) {
            pb.file_done = true;
            break;
        }
        if (status & PLYR_CHANGE) {
            pb.track_frames = 0;
            const music_t *m = pb.session.plyr->cur_music;
            if (m && m->frames) {   // a tag's length: on without a pause
                pb.track_ms = m->time_ms;
                continue;
            }
            pb.needs_length = true;
            break;
        }
        for (int i = 0; i < n; ++i) {
            *out++ = scaled(int16_t(frames[i] & 0xFFFF), volume);
            *out++ = scaled(int16_t(frames[i] >> 16), volume);
        }
        pb.track_frames += uint64_t(n);
        want -= n;
    }
    std::fill(out, out + want * 2, int16_t(0));
    if (pb.file_done || pb.needs_length || pb.ended)
        terminal_wake();   // the main thread has work first
}

// The length of the track that has just started (searched once per file and track); the
// player plays it for that long. With the device locked.
bool settle_length(playback_t &pb, std::string &reason)
{
    plyr_t *p = pb.session.plyr;
    auto key = std::make_pair(pb.file, p->cur_track);
    auto known = pb.lengths.find(key);
    song_length_t l;
    if (known != pb.lengths.end()) {
        l = known->second;
    } else {
        if (!song_length_find(pb.session, false, l, reason))
            return false;
        pb.lengths[key] = l;
    }
    if (std::string(l.source) != "tag" && std::string(l.source) != "default")
        plyr_track_length(p, l.ms);
    pb.track_ms = l.ms;
    pb.track_frames = 0;
    return true;
}

// Starts file `index` at `track` (0: its default; -1: its last), with the device locked.
bool start_file(playback_t &pb, size_t index, int track, std::string &reason)
{
    session_t &s = pb.session;
    pb.file = index;
    if (!session_load(s, opt.files[index], reason))
        return false;
    const int count = s.plyr->disk->nb_musics;
    if (track == -1)
        track = count;
    if (track > count) {
        reason = "no track " + std::to_string(track) + " (the file has " + std::to_string(count) + ")";
        return false;
    }
    if (!session_start(s, track, reason))
        return false;
    return settle_length(pb, reason);
}

// The next file (or the end), once the callback has found the file's last track over.
void next_file(playback_t &pb)
{
    pb.file_done = false;
    std::string reason;
    while (pb.file + 1 < opt.files.size()) {
        if (start_file(pb, pb.file + 1, 1, reason))
            return;
        report_failure(opt.files[pb.file], reason);   // a bad file is skipped
    }
    pb.over = true;
}

// Next or previous track, across files: "previous" at the playlist's first track starts
// it again, "next" at its last does nothing.
void change_track(playback_t &pb, int step)
{
    plyr_t *p = pb.session.plyr;
    if (!p->cur_music)
        return;
    const int t = p->cur_track + step;
    std::string reason;
    if (t >= 1 && t <= p->disk->nb_musics) {
        plyr_play(p, t);
        return;
    }
    if (step < 0 && pb.file == 0) {
        plyr_play(p, 1);
        return;
    }
    if (step > 0 && pb.file + 1 == opt.files.size())
        return;
    size_t target = step > 0 ? pb.file + 1 : pb.file - 1;
    if (!start_file(pb, target, step > 0 ? 1 : -1, reason)) {
        report_failure(opt.files[target], reason);
        pb.over = true;
    }
}

// Seeks by `delta_ms` within the track, frame for frame (to its start at most, and short of
// its end).
void seek(playback_t &pb, int64_t delta_ms)
{
    const uint64_t now = pb.track_frames;
    const int64_t last = int64_t(pb.track_ms > 100 ? pb.track_ms - 100 : 0) * PLAY_RATE / 1000;
    const int64_t to =
        std::clamp<int64_t>(int64_t(now) + delta_ms * int64_t(PLAY_RATE) / 1000, 0, std::max<int64_t>(last, 0));
    std::string reason;
    if (!session_seek(pb.session, uint64_t(to), reason)) {
        pb.failure = reason;
        pb.ended = true;
        return;
    }
    pb.track_frames = uint64_t(to);
}

// The voice a key 1-4 stands for: Paula's four voices, else the YM-2149's three channels
// and the DMA sound.
int voice_of_key(const plyr_t *p, int key)
{
    const int k = key - '1';
    return p->cur_music && (p->cur_music->hwflags & VEXA_HW_PAULA) ? 4 + k : k;
}

void draw_status(playback_t &pb, bool paused, bool keys_shown)
{
    if (!isatty(STDERR_FILENO))
        return;
    const plyr_t *p = pb.session.plyr;
    if (!p->cur_music)
        return;
    std::string name = text_clip(text_for_terminal(p->cur_music->name), NAME_WIDTH);
    uint64_t elapsed = pb.track_frames * 1000 / pb.session.rate;
    std::string files = opt.files.size() > 1
                            ? "file " + std::to_string(pb.file + 1) + "/" + std::to_string(opt.files.size()) + "  "
                            : "";
    uint8_t levels[PLYR_VOICES];
    plyr_voice_levels(levels);
    std::string meter = meter_line(p->cur_music->hwflags, levels, plyr_voice_mask(-1));
    // The status line, the meter under it, and the cursor back on the status line.
    std::fprintf(stderr, "\r%strack %d/%d  %s  %s / %s  vol %d%%%s\033[K\n\033[K%s%s\033[1A\r", files.c_str(),
                 p->cur_track, p->disk->nb_musics, name.c_str(), format_mss(elapsed).c_str(),
                 format_mss(pb.track_ms.load()).c_str(), pb.volume.load(), paused ? "  [paused]" : "", meter.c_str(),
                 keys_shown ? (std::string("  keys: ") + KEYS_TEXT).c_str() : "");
    std::fflush(stderr);
}

// Arrow keys come as ESC [ C (right) and ESC [ D (left).
int read_key()
{
    int key = terminal_key(100);
    if (key != 27)
        return key;
    if (terminal_key(20) != '[')
        return -1;
    int k = terminal_key(20);
    return k == 'C' ? 'R' | 0x100 : k == 'D' ? 'L' | 0x100 : -1;
}

// Keys and the status line, until the end, q or a stop signal.
void run_keys(playback_t &pb, SDL_AudioDeviceID dev)
{
    bool paused = false, keys_shown = false;
    while (!pb.ended && !pb.over && !terminal_stop_signal()) {
        int key = read_key();
        if (key == 'q' || key == 'Q')
            break;
        SDL_LockAudioDevice(dev);
        if (key == ' ') {
            paused = !paused;
            SDL_PauseAudioDevice(dev, paused);
        } else if (key == 'n' || key == 'N') {
            change_track(pb, 1);
        } else if (key == 'p' || key == 'P') {
            change_track(pb, -1);
        } else if (key == ('R' | 0x100) || key == ('L' | 0x100)) {
            seek(pb, key == ('R' | 0x100) ? SEEK_MS : -int64_t(SEEK_MS));
        } else if (key == '+' || key == '=') {
            pb.volume = std::min(VOLUME_MAX, pb.volume + VOLUME_STEP);
        } else if (key == '-') {
            pb.volume = std::max(0, pb.volume - VOLUME_STEP);
        } else if (key >= '1' && key <= '4') {
            plyr_voice_mask(plyr_voice_mask(-1) ^ (1 << voice_of_key(pb.session.plyr, key)));
        } else if (key == '?') {
            keys_shown = !keys_shown;
        }
        if (pb.file_done)
            next_file(pb);
        if (pb.needs_length && !pb.ended) {
            std::string reason;
            if (!settle_length(pb, reason)) {
                pb.failure = reason;
                pb.ended = true;
            }
            pb.needs_length = false;
        }
        std::string warning = tune_watch_poll(pb.told, pb.session.plyr);
        if (!warning.empty()) {
            if (isatty(STDERR_FILENO))
                std::fprintf(stderr, "\r\033[K");
            report_failure(opt.files[pb.file], warning);
        }
        draw_status(pb, paused, keys_shown);
        SDL_UnlockAudioDevice(dev);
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

// Opens the audio device: "" or why there is none.
std::string open_device(playback_t &pb, SDL_AudioDeviceID &dev)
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
    want.userdata = &pb;
    dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev) {
        std::string why = SDL_GetError();
        SDL_Quit();
        return why;
    }
    return "";
}

void setup(CLI::App &app)
{
    app.add_option("files", opt.files, "music files, played one after the other")->required()->type_name("FILE");
    app.add_option("--track", opt.track, "first track of the first file; default: its default track")
        ->check(CLI::Range(1, VEXA_MAX_MUSICS))
        ->type_name("N");
    app.footer(std::string("Keys: ") + KEYS_TEXT + ".");
}

int run()
{
    static playback_t pb;
    std::string reason;
    if (!session_open(pb.session, PLAY_RATE, reason))
        return report_failure(opt.files[0], reason);
    bool ok = start_file(pb, 0, opt.track, reason);
    SDL_AudioDeviceID dev = 0;
    if (ok) {
        reason = open_device(pb, dev);
        ok = reason.empty();
        if (!ok)
            reason = "no audio device: " + reason;
    }
    if (!ok) {
        session_close(pb.session);
        return report_failure(opt.files[pb.file], reason);
    }
    terminal_keys_begin();
    SDL_PauseAudioDevice(dev, 0);
    run_keys(pb, dev);
    if ((pb.ended || pb.over) && !terminal_stop_signal())
        SDL_Delay(Uint32(DEVICE_FRAMES * 2 * 1000 / PLAY_RATE));   // the last buffers play out
    SDL_CloseAudioDevice(dev);
    SDL_Quit();
    terminal_keys_end();
    if (isatty(STDERR_FILENO))
        std::fprintf(stderr, "\n\n");
    std::string failure = pb.ended ? pb.failure : "";
    session_close(pb.session);
    if (int sig = terminal_stop_signal())
        stop_signal_resend(sig);
    return failure.empty() ? EXIT_DONE : report_failure(opt.files[pb.file], failure);
}

}   // namespace

const command_t play_command = {"play", "play music files through the sound card", setup, run};
