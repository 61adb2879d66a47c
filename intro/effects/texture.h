// Texture helpers shared by the textured layers.
#pragma once
#include <cstdint>

// A new size x size RGBA texture without contents, nearest-neighbour filtered; left bound.
uint32_t create_blank_texture(int size);

// Binds the texture with nearest-neighbour filtering, white colour.
void bind_texture(uint32_t texture);

// One quad from (x0, y0) to (x1, y1) showing texture coordinates (0, 0) to (u, v).
void draw_textured_quad(int x0, int y0, int x1, int y1, float u, float v);
