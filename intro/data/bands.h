// The blue floor: six flat bands, in drawing order.
#pragma once
#include <cstdint>

struct gradient_band_t {
    uint8_t blue;          // blue level, 0 to 255
    uint8_t half_height;   // the band is twice this many rows high
};

inline constexpr int GRADIENT_BANDS = 6;
inline constexpr gradient_band_t gradient_bands[GRADIENT_BANDS] = {
    {34, 8}, {51, 10}, {68, 12}, {85, 4}, {102, 4}, {119, 100},
};
