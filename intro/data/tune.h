// The tune the intro plays: a music container holding one Paula music at 50 Hz that loops
// for ever, built at compile time from intro/data/tune/ (score, replay, container description).
// Hand intro_tune and intro_tune_size to plyr_load_mem.
#pragma once
#include <cstdint>

extern const uint8_t intro_tune[];
extern const uint32_t intro_tune_size;   // bytes of the container
