// A pixel of the images the effects render on the processor: red, green, blue, alpha bytes.
#pragma once
#include <cstdint>

struct rgba_t {
    uint8_t r, g, b, a;
};

inline void put_rgba(uint8_t *p, rgba_t c)
{
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}
