// The output stream over SDL2. SDL's audio thread pulls frames from the queue of written
// buffers; a thread of our own delivers the notifications, so that the owner's work on a
// played buffer never holds up the sound card. Lock order: SDL's device lock (held around
// play) before the stream's own lock; nothing here calls into SDL while holding the latter.
#include "intro/wave_out.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

namespace {

constexpr Uint16 DEVICE_FRAMES = 1024;   // SDL's own buffer: about 23 ms at 44100 Hz

struct note_t {
    unsigned message;
    wave_header_t *header;
};

}   // namespace

struct wave_out_t {
    SDL_AudioDeviceID id = 0;
    wave_notify_fn notify = nullptr;
    uintptr_t instance = 0;
    uint32_t block_align = 1;
    uint8_t silence = 0;
    SDL_Thread *notifier = nullptr;

    std::mutex lock;   // guards the members below and the flags of queued headers
    std::condition_variable changed;
    std::deque<wave_header_t *> queue;   // written and not yet played, in order
    std::deque<note_t> notes;            // waiting for the notification thread
    bool notifying = false;              // a notification is being delivered
    bool closing = false;
};

namespace {

char open_failure[256];   // why the last open failed: the reason a later call has no device

int no_device()
{
    if (open_failure[0])
        return SDL_SetError("no sound device is open (%s)", open_failure);
    return SDL_SetError("no sound device is open");
}

int open_failed()
{
    std::snprintf(open_failure, sizeof open_failure, "%s", SDL_GetError());
    return -1;
}

bool to_sdl_spec(const wave_format_t &f, SDL_AudioSpec &spec)
{
    if (f.format_tag != WAVE_FORMAT_PCM || f.channels < 1 || f.channels > 8 || f.extra_size != 0)
        return false;
    if (f.bits_per_sample == 16)
        spec.format = AUDIO_S16LSB;
    else if (f.bits_per_sample == 8)
        spec.format = AUDIO_U8;
    else
        return false;
    if (f.block_align != f.channels * f.bits_per_sample / 8 || f.samples_per_sec == 0 || f.samples_per_sec > INT_MAX ||
        f.avg_bytes_per_sec != f.samples_per_sec * f.block_align)
        return false;
    spec.freq = int(f.samples_per_sec);
    spec.channels = Uint8(f.channels);
    spec.samples = DEVICE_FRAMES;
    return true;
}

// SDL's audio thread: the queued buffers in order, then silence when they run out.
void play(void *userdata, Uint8 *stream, int len)
{
    wave_out_t *d = static_cast<wave_out_t *>(userdata);
    std::lock_guard<std::mutex> hold(d->lock);
    bool finished = false;
    while (len > 0 && !d->queue.empty()) {
        wave_header_t *h = d->queue.front();
        const uint32_t n = std::min(uint32_t(len), h->length - h->played);
        std::memcpy(stream, h->data + h->played, n);
        stream += n;
        len -= int(n);
        h->played += n;
        if (h->played == h->length) {
            d->queue.pop_front();
            h->flags = (h->flags & ~WAVE_HDR_INQUEUE) | WAVE_HDR_DONE;
            d->notes.push_back({WAVE_MSG_DONE, h});
            finished = true;
        }
    }
    if (len > 0)
        std::memset(stream, d->silence, size_t(len));
    if (finished)
        d->changed.notify_all();
}

// The notification thread: one notification at a time, in order; ends once the device is
// closing and everything has been delivered.
int deliver(void *userdata)
{
    wave_out_t *d = static_cast<wave_out_t *>(userdata);
    // A refill is due before the other buffer has played; a refused priority is harmless.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    std::unique_lock<std::mutex> hold(d->lock);
    for (;;) {
        d->changed.wait(hold, [d] { return !d->notes.empty() || d->closing; });
        if (d->notes.empty())
            return 0;
        const note_t n = d->notes.front();
        d->notes.pop_front();
        d->notifying = true;
        hold.unlock();
        if (d->notify)
            d->notify(d, n.message, d->instance, reinterpret_cast<uintptr_t>(n.header), 0);
        hold.lock();
        d->notifying = false;
        d->changed.notify_all();
    }
}

void post(wave_out_t *d, unsigned message, wave_header_t *header)
{
    {
        std::lock_guard<std::mutex> hold(d->lock);
        d->notes.push_back({message, header});
    }
    d->changed.notify_all();
}

void release(wave_out_t *d)
{
    if (d->id)
        SDL_CloseAudioDevice(d->id);
    delete d;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}   // namespace

int wave_out_open(wave_out_t **device, const wave_format_t *format, wave_notify_fn notify, uintptr_t instance)
{
    SDL_AudioSpec want{};
    if (!device || !format || !to_sdl_spec(*format, want)) {
        SDL_SetError("the sound format is not supported");
        return open_failed();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return open_failed();
    wave_out_t *d = new (std::nothrow) wave_out_t;
    if (!d) {
        SDL_OutOfMemory();
        open_failed();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    d->notify = notify;
    d->instance = instance;
    d->block_align = format->block_align;
    want.callback = play;
    want.userdata = d;
    SDL_AudioSpec have{};
    d->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->id != 0)
        d->notifier = SDL_CreateThread(deliver, "wave notify", d);
    if (!d->notifier) {
        open_failed();
        release(d);
        return -1;
    }
    d->silence = have.silence;
    open_failure[0] = '\0';
    post(d, WAVE_MSG_OPEN, nullptr);
    SDL_PauseAudioDevice(d->id, 0);   // a device plays from the start, silence until written
    *device = d;
    return 0;
}

int wave_out_prepare(wave_out_t *d, wave_header_t *h)
{
    if (!d)
        return no_device();
    if (!h || !h->data || h->length == 0 || h->length % d->block_align != 0)
        return SDL_SetError("the sound buffer is empty or not a whole number of frames");
    std::lock_guard<std::mutex> hold(d->lock);
    h->flags |= WAVE_HDR_PREPARED;
    return 0;
}

int wave_out_unprepare(wave_out_t *d, wave_header_t *h)
{
    if (!d)
        return no_device();
    if (!h)
        return SDL_SetError("no sound buffer was given");
    std::lock_guard<std::mutex> hold(d->lock);
    if (h->flags & WAVE_HDR_INQUEUE)
        return SDL_SetError("the sound buffer is still playing");
    h->flags &= ~WAVE_HDR_PREPARED;
    return 0;
}

int wave_out_write(wave_out_t *d, wave_header_t *h)
{
    if (!d)
        return no_device();
    if (!h)
        return SDL_SetError("no sound buffer was given");
    std::lock_guard<std::mutex> hold(d->lock);
    if (d->closing)
        return SDL_SetError("the sound device is closing");
    if (!(h->flags & WAVE_HDR_PREPARED))
        return SDL_SetError("the sound buffer is not prepared");
    if (h->flags & WAVE_HDR_INQUEUE)
        return SDL_SetError("the sound buffer is already queued");
    h->flags = (h->flags & ~WAVE_HDR_DONE) | WAVE_HDR_INQUEUE;
    h->played = 0;
    d->queue.push_back(h);
    return 0;
}

int wave_out_pause(wave_out_t *d)
{
    if (!d)
        return no_device();
    SDL_PauseAudioDevice(d->id, 1);
    return 0;
}

int wave_out_restart(wave_out_t *d)
{
    if (!d)
        return no_device();
    SDL_PauseAudioDevice(d->id, 0);
    return 0;
}

int wave_out_reset(wave_out_t *d)
{
    if (!d)
        return no_device();
    {
        std::lock_guard<std::mutex> hold(d->lock);
        for (wave_header_t *h : d->queue) {
            h->flags = (h->flags & ~WAVE_HDR_INQUEUE) | WAVE_HDR_DONE;
            d->notes.push_back({WAVE_MSG_DONE, h});
        }
        d->queue.clear();
    }
    d->changed.notify_all();
    return 0;
}

int wave_out_close(wave_out_t *d)
{
    if (!d)
        return no_device();
    if (SDL_ThreadID() == SDL_GetThreadID(d->notifier))
        return SDL_SetError("the sound device cannot be closed from its own notification");
    {
        std::unique_lock<std::mutex> hold(d->lock);
        d->changed.wait(hold, [d] { return d->notes.empty() && !d->notifying; });
        if (!d->queue.empty())
            return SDL_SetError("the sound device is still playing");
        d->notes.push_back({WAVE_MSG_CLOSE, nullptr});
        d->closing = true;
    }
    d->changed.notify_all();
    SDL_WaitThread(d->notifier, nullptr);
    release(d);
    return 0;
}
