// The level meter under play's status line: one small bar per voice of the music's chips.
#pragma once
#include <cstdint>
#include <string>

// "A [#####    ] B [...]": the YM-2149's channels A-C and the DMA sound (D), or Paula's
// voices 1-4; a muted voice shows "muted". `levels` as plyr_voice_levels gives them,
// `mask` as plyr_voice_mask.
std::string meter_line(int32_t hwflags, const uint8_t *levels, int32_t mask);
