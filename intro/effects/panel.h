// The logo panel: the 40 x 5 logo drawn at twice its size in the lower right corner.
#pragma once
#include <cstdint>

// RGB to RGBA; a pixel is opaque exactly when its green component is not 0.
void convert_logo(const uint8_t *rgb, uint8_t *rgba, int pixels);

void build_panel();   // creates and fills the texture on the first call
void draw_panel(int y);
