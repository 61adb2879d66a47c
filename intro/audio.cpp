// The audio output is not connected yet: the intro runs silent.
#include "intro/audio.h"

void start_audio() {}

void resume_audio() {}

void stop_audio() {}
