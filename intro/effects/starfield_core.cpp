#include "intro/effects/starfield.h"

namespace {

// The portable generator of the C standard's example, started from its default seed 1,
// so the field does not depend on who else draws pseudo-random numbers.
struct star_random_t {
    uint32_t next = 1;
    int draw()
    {
        next = next * 1103515245u + 12345u;
        return static_cast<int>((next / 65536u) % 32768u);
    }
};

}   // namespace

void place_stars(star_t *stars, int count, int top, int bottom)
{
    star_random_t random;
    const int rows = bottom - top > 0 ? bottom - top : 1;
    for (int i = 0; i < count; i++) {
        stars[i].x = random.draw() % STAR_FIELD_WIDTH;
        stars[i].y = top + random.draw() % rows;
        stars[i].speed = static_cast<uint8_t>(random.draw() % 3 + 1);
    }
}

void move_star(star_t &star) { star.x = (star.x + 3 * star.speed) % STAR_FIELD_WIDTH; }
