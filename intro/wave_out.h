// The sound card as an output stream of queued buffers, over SDL2 audio: buffers written to
// the device play in the order they were written, and when one has been played the device
// says so on a notification thread of its own, one notification at a time.
//
// Every operation returns 0 on success or a non-zero code; on failure SDL_GetError() on the
// calling thread holds the reason.
#pragma once
#include <cstdint>

struct wave_out_t;   // an open device
struct wave_refill_t;

// PCM format of a device, the classic wave format record; no extra bytes are used.
struct wave_format_t {
    uint16_t format_tag;   // 1: PCM
    uint16_t channels;
    uint32_t samples_per_sec;
    uint32_t avg_bytes_per_sec;   // samples_per_sec x block_align
    uint16_t block_align;         // bytes per frame: channels x bits_per_sample / 8
    uint16_t bits_per_sample;     // 8 (unsigned) or 16 (signed, little-endian)
    uint16_t extra_size;          // 0
};

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Header flags.
constexpr uint32_t WAVE_HDR_DONE = 0x01;   // played, or returned by a reset
constexpr uint32_t WAVE_HDR_PREPARED = 0x02;
constexpr uint32_t WAVE_HDR_INQUEUE = 0x10;   // written and not yet played

// One buffer as the device sees it.
struct wave_header_t {
    uint8_t *data;
    uint32_t length;           // bytes, a whole number of frames
    uint32_t bytes_recorded;   // input only; 0
    wave_refill_t *user;       // the owner's record, untouched by the device
    uint32_t flags;
    uint32_t loops;    // 0
    uint32_t played;   // the device's own: bytes handed to the sound card so far
};

// Notifications: (device, message, instance, header or 0, 0).
constexpr unsigned WAVE_MSG_OPEN = 955;
constexpr unsigned WAVE_MSG_CLOSE = 956;
constexpr unsigned WAVE_MSG_DONE = 957;
using wave_notify_fn = void (*)(wave_out_t *device, unsigned message, uintptr_t instance, uintptr_t param1,
                                uintptr_t param2);

// Opens the default output device, playing (silence until a buffer is written); stores the
// device only on success.
int wave_out_open(wave_out_t **device, const wave_format_t *format, wave_notify_fn notify, uintptr_t instance);
int wave_out_prepare(wave_out_t *device, wave_header_t *header);
int wave_out_unprepare(wave_out_t *device, wave_header_t *header);   // refused while queued
int wave_out_write(wave_out_t *device, wave_header_t *header);       // a prepared, idle header
int wave_out_pause(wave_out_t *device);
int wave_out_restart(wave_out_t *device);
// Stops playback and returns every queued buffer, in order, as done.
int wave_out_reset(wave_out_t *device);
// Delivers the notifications still pending, then closes. Refused while buffers are queued
// and from the device's own notification thread. Once it returns 0 no notification of the
// device is running or will run.
int wave_out_close(wave_out_t *device);
