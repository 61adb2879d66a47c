// vexa play: real-time playback through SDL2 audio, from the chosen track to the end of the
// last one, with a status line and keys: space pause, n / p next / previous track, q quit.
#include "tools/vexa/command.h"
#include "tools/vexa/duration.h"
#include "tools/vexa/library.h"
#include "tools/vexa/report.h"
#include "tools/vexa/session.h"
#include "tools/vexa/stop_signal.h"
#include "tools/vexa/terminal.h"
#include "tools/vexa/text.h"
#include "tools/vexa/tune_check.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct play_options_t {
    std::string file;
    int track = 0;   // 0: the disk's default
};
play_options_t opt;

constexpr uint32_t PLAY_RATE = 44100;
constexpr int DEVICE_FRAMES = 2048;
constexpr size_t NAME_WIDTH = 40;

// Shared between the audio callback and the main thread; the player itself is only touched
// with the device locked.
struct playback_t {
    session_t session;
    std::atomic<uint64_t> track_frames{0};   // frames of the current track handed out
    std::atomic<bool> ended{false};          // after the last track, or a failure
    std::string failure;                     // set before `ended`
    tune_watch_t told;                       // warnings of cut tunes, one per track
};

void fill(void *userdata, Uint8 *stream, int len)
{
    playback_t &pb = *static_cast<playback_t *>(userdata);
    int16_t *out = reinterpret_cast<int16_t *>(stream);
    int want = len / 4;
    uint32_t frames[DEVICE_FRAMES];
    while (want > 0 && !pb.ended) {
        int status;
        int n = session_pull(pb.session, frames, std::min(want, DEVICE_FRAMES), status, pb.failure);
        if (n < 0 || (status & PLYR_STOP)) {
            pb.ended = true;
            break;
        }
        if (status & PLYR_CHANGE)
            pb.track_frames = 0;
        for (int i = 0; i < n; ++i) {
            *out++ = int16_t(frames[i] & 0xFFFF);
            *out++ = int16_t(frames[i] >> 16);
        }
        pb.track_frames += uint64_t(n);
        want -= n;
    }
    std::fill(out, out + want * 2, int16_t(0));
}

void draw_status(playback_t &pb, bool paused)
{
    if (!isatty(STDERR_FILENO))
        return;
    const plyr_t *p = pb.session.plyr;
    if (!p->cur_music)
        return;
    std::string name = text_clip(text_for_terminal(p->cur_music->name), NAME_WIDTH);
    uint64_t elapsed = pb.track_frames * 1000 / pb.session.rate;
    std::fprintf(stderr, "\rtrack %d/%d  %s  %s / %s%s\033[K", p->cur_track, p->disk->nb_musics, name.c_str(),
                 format_mss(elapsed).c_str(), format_mss(session_track_ms(pb.session)).c_str(),
                 paused ? "  [paused]" : "");
    std::fflush(stderr);
}

// Next or previous track: at the first track "previous" starts it again, at the last
// "next" does nothing.
void change_track(playback_t &pb, SDL_AudioDeviceID dev, int step)
{
    SDL_LockAudioDevice(dev);
    plyr_t *p = pb.session.plyr;
    int t = std::clamp(p->cur_track + step, 1, p->disk->nb_musics);
    if (p->cur_music && (t != p->cur_track || step < 0))
        plyr_play(p, t);
    SDL_UnlockAudioDevice(dev);
}

// Keys and the status line, until the end, q or a stop signal.
void run_keys(playback_t &pb, SDL_AudioDeviceID dev)
{
    bool paused = false;
    while (!pb.ended && !terminal_stop_signal()) {
        int key = terminal_key(100);
        if (key == 'q' || key == 'Q')
            break;
        if (key == ' ') {
            paused = !paused;
            SDL_PauseAudioDevice(dev, paused);
        } else if (key == 'n' || key == 'N') {
            change_track(pb, dev, 1);
        } else if (key == 'p' || key == 'P') {
            change_track(pb, dev, -1);
        }
        SDL_LockAudioDevice(dev);
        std::string warning = tune_watch_poll(pb.told, pb.session.plyr);
        if (!warning.empty()) {
            if (isatty(STDERR_FILENO))
                std::fprintf(stderr, "\r\033[K");
            report_failure(opt.file, warning);
        }
        draw_status(pb, paused);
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
    app.add_option("file", opt.file, "music file")->required()->type_name("FILE");
    app.add_option("--track", opt.track, "first track to play; default: the file's default track")
        ->check(CLI::Range(1, VEXA_MAX_MUSICS))
        ->type_name("N");
    app.footer("Keys: space pause, n next track, p previous track, q quit.");
}

int run()
{
    static playback_t pb;
    std::string reason;
    if (!session_open(pb.session, PLAY_RATE, reason))
        return report_failure(opt.file, reason);
    bool ok = session_load(pb.session, opt.file, reason);
    if (ok && opt.track > pb.session.plyr->disk->nb_musics) {
        ok = false;
        reason = "no track " + std::to_string(opt.track) + " (the file has " +
                 std::to_string(pb.session.plyr->disk->nb_musics) + ")";
    }
    ok = ok && session_start(pb.session, opt.track, reason);
    SDL_AudioDeviceID dev = 0;
    if (ok) {
        reason = open_device(pb, dev);
        ok = reason.empty();
        if (!ok)
            reason = "no audio device: " + reason;
    }
    if (!ok) {
        session_close(pb.session);
        return report_failure(opt.file, reason);
    }
    terminal_keys_begin();
    SDL_PauseAudioDevice(dev, 0);
    run_keys(pb, dev);
    if (pb.ended && !terminal_stop_signal())
        SDL_Delay(Uint32(DEVICE_FRAMES * 2 * 1000 / PLAY_RATE));   // the last buffers play out
    SDL_CloseAudioDevice(dev);
    SDL_Quit();
    terminal_keys_end();
    if (isatty(STDERR_FILENO))
        std::fprintf(stderr, "\n");
    std::string failure = pb.ended ? pb.failure : "";
    session_close(pb.session);
    if (int sig = terminal_stop_signal())
        stop_signal_resend(sig);
    return failure.empty() ? EXIT_DONE : report_failure(opt.file, failure);
}

}   // namespace

const command_t play_command = {"play", "play a music file through the sound card", setup, run};
