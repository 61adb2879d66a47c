/*
 * Widens packed pixels in one forward pass, so rgba must not start at the rgb buffer itself.
 */
#include "intro/effects/panel.h"

void convert_logo(const uint8_t *rgb, uint8_t *rgba, int pixels)
{
    for (int i = 0; i < pixels; i++) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = rgb[3 * i + 1] != 0 ? 255 : 0;
    }
}
