#include "intro/wave.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <mutex>
#include <new>
#include <thread>

namespace {

bool message_boxes = true;
// Every wrapper called without a device would tell the same failure of the open: it is told
// once per open.
bool missing_device_told = false;

// Held while a refill runs and while a header is disarmed: a disarm waits for the refill in
// progress, and no refill can start on a disarmed header. The refill re-arms its header
// with its closing write, which is why a flag alone would not do.
std::mutex refill_lock;
// Disarms waiting for the lock. A refill that takes its time (a whole buffer's music) is
// followed at once by the next buffer's, and a mutex does not hand itself to the thread
// that waited longest: the notifications could take it again and again while a disarm
// waits for ever. So a notification lets the waiting disarms go first.
std::atomic<int> disarms_waiting{0};

// SDL's text for the failure that the calling thread has just seen.
void report()
{
    const char *text = SDL_GetError();
    std::fprintf(stderr, "talvik: sound: %s\n", text);
    if (message_boxes)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr);
}

// The failure of a call on `device`; without a device, only the first one is told.
void report_on(const wave_out_t *device)
{
    if (!device) {
        if (missing_device_told)
            return;
        missing_device_told = true;
    }
    report();
}

}   // namespace

void wave_use_message_boxes(bool on) { message_boxes = on; }

int wave_open(const wave_format_t *format, wave_out_t **device)
{
    wave_out_t *opened = nullptr;
    missing_device_told = false;
    if (wave_out_open(&opened, format, wave_callback, 0) != 0)
        return -1;
    *device = opened;
    return 0;
}

int wave_close(wave_out_t *device)
{
    if (device) {
        wave_out_reset(device);
        wave_out_close(device);
    }
    return 0;
}

int wave_header_alloc(wave_header_t **header)
{
    wave_header_t *h = new (std::nothrow) wave_header_t{};
    wave_refill_t *r = new (std::nothrow) wave_refill_t;
    if (!h || !r) {
        delete h;
        delete r;
        return 4;
    }
    h->user = r;
    *header = h;
    return 0;
}

void wave_header_free(wave_header_t *header)
{
    if (header)
        delete header->user;
    delete header;
}

int wave_prepare(wave_out_t *device, wave_header_t *header, void *data, uint32_t length)
{
    if (!header)
        return 4;
    header->data = static_cast<uint8_t *>(data);
    header->length = length;
    header->bytes_recorded = 0;
    header->flags = 0;
    header->loops = 0;
    if (wave_out_prepare(device, header) != 0)
        report_on(device);
    return 0;
}

int wave_unprepare(wave_out_t *device, wave_header_t *header)
{
    if (header && (header->flags & WAVE_HDR_PREPARED) && wave_out_unprepare(device, header) != 0)
        report_on(device);
    return 0;
}

int wave_write(wave_out_t *device, wave_header_t *header, wave_refill_fn refill, uintptr_t argument)
{
    if (!device)
        return -2;
    if (header) {
        header->user->routine = refill;
        header->user->argument = argument;
    }
    if (wave_out_write(device, header) != 0)
        report_on(device);
    return 0;
}

int wave_pause(wave_out_t *device) { return wave_out_pause(device) == 0 ? 1 : 0; }

int wave_restart(wave_out_t *device) { return wave_out_restart(device) == 0 ? 1 : 0; }

int wave_header_disarm(wave_header_t *header)
{
    if (!header)
        return 0;
    disarms_waiting.fetch_add(1);
    {
        std::lock_guard<std::mutex> hold(refill_lock);
        if (header->user->routine) {
            header->user->routine = nullptr;
            header->user->argument = 0;
        }
    }
    disarms_waiting.fetch_sub(1);
    return 0;
}

void wave_callback(wave_out_t *device, unsigned message, uintptr_t, uintptr_t param1, uintptr_t)
{
    wave_header_t *header = reinterpret_cast<wave_header_t *>(param1);
    if (message != WAVE_MSG_DONE || !header)
        return;
    while (disarms_waiting.load() > 0)
        std::this_thread::yield();
    std::lock_guard<std::mutex> hold(refill_lock);
    const wave_refill_fn refill = header->user->routine;
    if (refill)
        refill(device, header, header->user->argument);
}
