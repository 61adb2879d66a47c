// The 640 x 480 logical screen and the OpenGL state every layer of a frame starts from.
// The frame and each effect set it themselves, so no layer depends on what the one before
// it left behind.
#pragma once

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

// The logical screen with its origin at the top left, y growing downward.
// Leaves GL_PROJECTION as the current matrix mode.
void set_2d_projection();

// The capabilities of the textured layers: blending on, no depth or scissor test.
void set_textured_state();

// The capabilities of the untextured layers: everything off.
void set_untextured_state();
