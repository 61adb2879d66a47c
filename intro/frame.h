// One picture: clear, baseline state, then the six effects back to front.
#pragma once

#include "intro/gl_state.h"

// Draws one frame into the current OpenGL context; always returns 1.
int draw_frame();
