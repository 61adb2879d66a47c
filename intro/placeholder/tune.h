// The music container the intro plays until its own tune is in: tune.s packed by vexamake
// at build time (see intro/CMakeLists.txt).
#pragma once
#include <cstdint>

extern const uint8_t placeholder_tune[];
extern const uint32_t placeholder_tune_size;
