// YM-2149 output-stage table, as generated (unscaled: 0 to 65535). ym_init scales a copy.
#pragma once
#include <cstdint>

extern const uint16_t ym_volume_table[4096];
