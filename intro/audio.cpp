// Two buffers of a quarter second each alternate on the device: when one has been played,
// its refill renders it again from the player and queues it behind the other.
#include "intro/audio.h"

#include <bit>
#include <cstdlib>

#include "intro/audio_render.h"
#include "intro/data/tune.h"
#include "intro/wave.h"
#include "player/plyr.h"

using namespace vexa;

// A mix frame stored little-endian is a 16-bit stereo PCM frame, left first.
static_assert(std::endian::native == std::endian::little, "mix frames are sent as they lie");

namespace {

constexpr int BUFFER_FRAMES = 11025;
constexpr uint32_t BUFFER_BYTES = BUFFER_FRAMES * 4;
constexpr wave_format_t STEREO_16 = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

plyr_init_t init_record;
plyr_t *player;
wave_out_t *device;
wave_header_t *header_a, *header_b;
uint32_t buffer_a[BUFFER_FRAMES], buffer_b[BUFFER_FRAMES];

void *platform_alloc(int32_t size) { return std::malloc(size > 0 ? size_t(size) : 1); }

int32_t platform_free(void *block)
{
    std::free(block);
    return 0;
}

// On the notification thread, inside wave_callback: render the played buffer again and
// queue it, which also re-arms it with the same routine.
int refill(wave_out_t *handle, wave_header_t *header, uint32_t *buffer, wave_refill_fn self, uintptr_t argument)
{
    wave_unprepare(handle, header);
    audio_render(player, buffer, BUFFER_FRAMES);
    wave_prepare(handle, header, buffer, BUFFER_BYTES);
    wave_write(handle, header, self, argument);
    return 0;
}

int refill_a(wave_out_t *handle, wave_header_t *header, uintptr_t argument)
{
    return refill(handle, header, buffer_a, refill_a, argument);
}

int refill_b(wave_out_t *handle, wave_header_t *header, uintptr_t argument)
{
    return refill(handle, header, buffer_b, refill_b, argument);
}

}   // namespace

audio_tune_t embedded_tune() { return {intro_tune, int32_t(intro_tune_size)}; }

void start_audio()
{
    const audio_tune_t tune = embedded_tune();
    start_audio_with(tune.data, tune.size);
}

// Nothing here looks at a device wrapper's result: without a device the prepares report
// why and the intro runs silent.
void start_audio_with(const void *container, int32_t size)
{
    if (player || device)
        return;   // already started
    init_record = {};
    init_record.alloc_hook = platform_alloc;
    init_record.free_hook = platform_free;
    // The device plays 44100 Hz whatever the library's configuration file says, and the
    // intro has no settings of its own to write back: the user's file stays as it is.
    init_record.sampling_rate = STEREO_16.samples_per_sec;
    init_record.flags = PLYR_INIT_KEEP_CONFIG;
    player = plyr_init(&init_record);
    if (!player)
        return;
    if (plyr_load_mem(player, container, size) != 0)
        return;   // stop_audio shuts the instance down
    plyr_play(player, 1);
    wave_open(&STEREO_16, &device);
    wave_pause(device);
    wave_header_alloc(&header_a);
    wave_header_alloc(&header_b);
    // Half a second of music before anything plays, rendered like every refill so that a
    // track ending in it loops at once.
    audio_render(player, buffer_a, BUFFER_FRAMES);
    audio_render(player, buffer_b, BUFFER_FRAMES);
    if (header_a)
        wave_prepare(device, header_a, buffer_a, BUFFER_BYTES);
    if (header_b)
        wave_prepare(device, header_b, buffer_b, BUFFER_BYTES);
    if (header_a)
        wave_write(device, header_a, refill_a, 0);
    if (header_b)
        wave_write(device, header_b, refill_b, 0);
}

void resume_audio()
{
    if (device)
        wave_restart(device);
}

// The disarms wait for a refill in progress and keep both buffers from being queued again
// when the reset returns them; the close delivers the last notifications and ends the
// notification thread. Only then is the player let go.
void stop_audio()
{
    if (device) {
        wave_header_disarm(header_a);
        wave_header_disarm(header_b);
        wave_close(device);
        device = nullptr;
    }
    if (player) {
        plyr_stop(player);
        plyr_shutdown(player);
        player = nullptr;
    }
    wave_header_free(header_a);
    wave_header_free(header_b);
    header_a = header_b = nullptr;
}

void audio_use_message_boxes(bool on) { wave_use_message_boxes(on); }
