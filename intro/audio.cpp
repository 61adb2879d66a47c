// Two buffers of a quarter second each alternate on the device: when one has been played,
// its refill renders it again from the player and queues it behind the other.
#include "intro/audio.h"

#include <bit>
#include <cstdlib>

#include "intro/audio_render.h"
#include "intro/data/tune.h"
#include "intro/wave.h"
#include "player/plyr.h"

// A mix frame stored little-endian is a 16-bit stereo PCM frame, left first.
static_assert(std::endian::native == std::endian::little, "mix frames are sent as they lie");

namespace {

constexpr int BUFFER_FRAMES = 11025;
constexpr uint32_t BUFFER_BYTES = BUFFER_FRAMES * 4;
constexpr wave_format_t STEREO_16 = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

plyr_init_t init_record;
plyr_t *player;
wave_out_t *device;

// The two buffers that alternate on the device, each with the header that carries it.
struct buffer_t {
    wave_header_t *header;
    uint32_t frames[BUFFER_FRAMES];
};
buffer_t buffers[2];

void *platform_alloc(int32_t size) {
    return std::malloc(size > 0 ? size_t(size) : 1);
}

int32_t platform_free(void *block) {
    std::free(block);
    return 0;
}

// On the notification thread, inside wave_callback: render the played buffer (the header's
// data) again and queue it, which also re-arms it with this routine.
int refill(wave_out_t *handle, wave_header_t *header, uintptr_t argument) {
    uint32_t *frames = reinterpret_cast<uint32_t *>(header->data);
    wave_unprepare(handle, header);
    audio_render(player, frames, BUFFER_FRAMES);
    wave_prepare(handle, header, frames, BUFFER_BYTES);
    wave_write(handle, header, refill, argument);
    return 0;
}

}  // namespace

audio_tune_t embedded_tune() {
    return {intro_tune, int32_t(intro_tune_size)};
}

void start_audio() {
    const audio_tune_t tune = embedded_tune();
    start_audio_with(tune.data, tune.size);
}

// Nothing here looks at a device wrapper's result: without a device the prepares report
// why and the intro runs silent.
void start_audio_with(const void *container, int32_t size) {
    if (player || device)
        return;  // already started
    init_record = {};
    init_record.alloc_hook = platform_alloc;
    init_record.free_hook = platform_free;
    // The device plays 44100 Hz whatever the library's configuration file says.
    init_record.sampling_rate = STEREO_16.samples_per_sec;
    player = plyr_init(&init_record);
    if (!player)
        return;
    if (plyr_load_mem(player, container, size) != 0)
        return;  // stop_audio shuts the instance down
    plyr_play(player, 1);
    wave_open(&STEREO_16, &device);
    wave_pause(device);
    for (buffer_t &b : buffers)
        wave_header_alloc(&b.header);
    // Half a second of music before anything plays, rendered like every refill so that a
    // track ending in it loops at once.
    for (buffer_t &b : buffers)
        audio_render(player, b.frames, BUFFER_FRAMES);
    for (buffer_t &b : buffers)
        if (b.header)
            wave_prepare(device, b.header, b.frames, BUFFER_BYTES);
    for (buffer_t &b : buffers)
        if (b.header)
            wave_write(device, b.header, refill, 0);
}

void resume_audio() {
    if (device)
        wave_restart(device);
}

// The disarms wait for a refill in progress and keep both buffers from being queued again
// when the reset returns them; the close delivers the last notifications and ends the
// notification thread. Only then is the player let go.
void stop_audio() {
    if (device) {
        for (buffer_t &b : buffers)
            wave_header_disarm(b.header);
        wave_close(device);
        device = nullptr;
    }
    if (player) {
        plyr_stop(player);
        plyr_shutdown(player);
        player = nullptr;
    }
    for (buffer_t &b : buffers) {
        wave_header_free(b.header);
        b.header = nullptr;
    }
}

void audio_use_message_boxes(bool on) {
    wave_use_message_boxes(on);
}
