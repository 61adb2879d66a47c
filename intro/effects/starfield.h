// A hundred stars drifting right at three speeds, each with a two-point trail.
#pragma once
#include <cstdint>

constexpr int STAR_COUNT = 100;
constexpr int STAR_FIELD_WIDTH = 640;

struct star_t {
    int32_t x;       // 0 to 639
    int32_t y;       // fixed row
    uint8_t speed;   // 1 to 3: 3, 6 or 9 pixels per frame
};

// Places the stars in rows top to bottom - 1 from a fixed pseudo-random sequence, so every
// run shows the same field.
void place_stars(star_t *stars, int count, int top, int bottom);

// One frame of movement, wrapping at the right edge.
void move_star(star_t &star);

void draw_starfield(int top, int bottom);
