// The Atari ST Shifter's sync mode and resolution registers, answering on the bus so that
// replay routines find a 50 Hz machine in low resolution. No video is produced.
#pragma once
#include "cpu/korva.h"

namespace vexa {

// "Shifter", 0xFFFF8200-0xFFFF82FF. Sync mode (offset 0x0A) resets to 0xFE, resolution
// (offset 0x60) to 0; every other offset reads 0 and ignores writes.
extern io_plugin_t shifter_io;

}   // namespace vexa
