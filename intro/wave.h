// The audio path's device layer: thin wrappers over the output stream that arm each buffer
// with the routine that refills it once it has been played. Failures of prepare, unprepare
// and write are shown to the user (SDL's text, caption "Error", and on stderr) and then go
// on as if nothing had happened, so the pictures never stop for the music. Calls without a
// device (its open failed) show that only once per open.
#pragma once
#include <atomic>
#include <cstdint>

#include "intro/wave_out.h"

// What the device does with a buffer once it has been played: the routine gets the device,
// the header and the argument. Reached through the header's user field.
using wave_refill_fn = int (*)(wave_out_t *device, wave_header_t *header, uintptr_t argument);
struct wave_refill_t {
    std::atomic<wave_refill_fn> routine{nullptr};
    std::atomic<uintptr_t> argument{0};
};

// Message boxes for the failures below (on by default); stderr always gets them.
void wave_use_message_boxes(bool on);

// Opens the device for the format; *device is set only on success. 0, or -1.
int wave_open(const wave_format_t *format, wave_out_t **device);
// Returns every queued buffer, then closes; nothing for a null device. 0.
int wave_close(wave_out_t *device);
// A zeroed header with its own zeroed refill record. 0, or 4 when memory ran out (*header
// stays null).
int wave_header_alloc(wave_header_t **header);
void wave_header_free(wave_header_t *header);   // with its record; null is fine
// Points the header at length bytes of data and prepares it. 0; 4 without a header.
int wave_prepare(wave_out_t *device, wave_header_t *header, void *data, uint32_t length);
// Unprepares a prepared header. 0.
int wave_unprepare(wave_out_t *device, wave_header_t *header);
// Arms the header with refill and argument and queues it. 0; -2 without a device.
int wave_write(wave_out_t *device, wave_header_t *header, wave_refill_fn refill, uintptr_t argument);
int wave_pause(wave_out_t *device);     // 1 on success, else 0
int wave_restart(wave_out_t *device);   // 1 on success, else 0
// Clears the header's routine, waiting for a refill that is running to end first: once it
// returns, the header is not refilled or queued again. 0; null is fine.
int wave_header_disarm(wave_header_t *header);
// The device's notification routine: a played buffer's refill runs here.
void wave_callback(wave_out_t *device, unsigned message, uintptr_t instance, uintptr_t param1, uintptr_t param2);
