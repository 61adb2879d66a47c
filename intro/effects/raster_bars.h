// Sixteen horizontal colour bars, twelve lines each, swinging along one sine curve.
#pragma once
#include <cstdint>

constexpr int RASTER_BARS = 16;
constexpr int RASTER_BAR_LINES = 12;

// Top line of a bar in the given frame (only the frame's low seven bits matter).
int raster_bar_top(int bar, uint32_t frame, int offset);

// Nominal colour of a bar (components may exceed 1; OpenGL clamps them).
void raster_bar_colour(int bar, float rgb[3]);

// Intensity of line k (0 to 11) of a bar: dark edges, two thirds in the middle.
float raster_bar_line_factor(int k);

void draw_raster_bars(int offset);
void draw_raster_bar(int y, float r, float g, float b);
