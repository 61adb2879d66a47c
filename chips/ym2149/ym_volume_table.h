// YM-2149 output-stage table, as generated (unscaled: 0 to 65535), indexed by a channel word
// of three 5-bit DAC steps; the chip takes half of each entry (ym_volume in ym_state.h).
#pragma once
#include <cstdint>

namespace vexa {

constexpr int YM_VOLUME_ENTRIES = 1 << 15;   // 32 x 32 x 32

extern const uint16_t ym_volume_table[YM_VOLUME_ENTRIES];

}   // namespace vexa
