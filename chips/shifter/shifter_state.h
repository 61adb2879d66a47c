// State of the Shifter (chips/shifter.cpp): its two registers. Each machine has its own
// (chips/internal/chip_set.h).
#pragma once
#include <cstdint>

namespace vexa {

constexpr uint8_t SHIFTER_SYNC_50HZ = 0xFE;

// The sync mode is kept XOR its 50 Hz power-on value, so that a machine's chips start as
// all zero bytes like every other chip's state (chips_new clears them, the default set
// lies in zeroed storage).
struct shifter_t {
    uint8_t sync_flipped;   // sync mode XOR SHIFTER_SYNC_50HZ
    uint8_t res;
};

}   // namespace vexa
