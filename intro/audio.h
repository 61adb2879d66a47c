// The music output: the player, the embedded tune and the sound device. Called from the
// main thread only; between start and stop the device's notification thread is the only
// caller of the player.
#pragma once
#include <cstdint>

void start_audio();    // creates the player, loads the tune, queues the first buffers paused
void resume_audio();   // lets the device play
// Silences and closes the device, then shuts the player down once no refill runs any more.
// Does nothing for whatever was not started; afterwards the audio can be started again.
void stop_audio();

// start_audio on any music container in memory instead of the embedded tune.
void start_audio_with(const void *container, int32_t size);

// The music container the intro carries in its own data, which start_audio plays.
struct audio_tune_t {
    const void *data;
    int32_t size;
};
audio_tune_t embedded_tune();

// Failures of the sound device in message boxes (the default), or on stderr only.
void audio_use_message_boxes(bool on);
