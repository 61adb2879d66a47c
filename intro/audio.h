// The music output: player, embedded tune and the sound device.
#pragma once

void start_audio();   // creates the player, loads the tune, queues the first buffers paused
void resume_audio();  // lets the device play
void stop_audio();    // silences the device and shuts the player down
