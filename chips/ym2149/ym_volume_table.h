// YM-2149 output-stage table, as generated (unscaled: 0 to 65535), indexed by three channel
// codes, (a x 48 + b) x 48 + c: codes 0-31 the envelope's DAC steps, 32 + n the fixed 4-bit
// level n. The chip takes half of each entry (ym_volume in ym_state.h).
#pragma once
#include <cstdint>

namespace vexa {

constexpr int YM_VOLUME_CODES = 48;
constexpr int YM_VOLUME_FIXED = 32;   // the code of fixed level 0; level n is 32 + n
constexpr int YM_VOLUME_ENTRIES = YM_VOLUME_CODES * YM_VOLUME_CODES * YM_VOLUME_CODES;

extern const uint16_t ym_volume_table[YM_VOLUME_ENTRIES];

}   // namespace vexa
