// State of Amiga Paula (chips/paula.cpp): the register image, the control registers and
// the four voices' read positions. Each machine has its own (chips/internal/chip_set.h).
#pragma once
#include <cstdint>

namespace vexa {

constexpr int PAULA_VOICE_COUNT = 4;

struct paula_voice_t {
    uint32_t pos;     // current read position
    uint32_t start;   // start of the window in use
    uint32_t end;     // end of the window in use (exclusive)
};

struct paula_t {
    uint8_t image[256];
    paula_voice_t voice[PAULA_VOICE_COUNT];
    uint32_t dmacon, intena, intreq, adkcon;   // 15 significant bits each
    uint32_t rate;                             // 0 until first set
    uint32_t step_base;                        // chip clock / rate, 19.13
};

}   // namespace vexa
