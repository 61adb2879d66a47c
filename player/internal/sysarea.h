// The system area of the emulated machine: the bytes a track finds in 68000 memory before its
// replay and data are placed (exception return, TRAP #14 vector and routine, system words).
#pragma once
#include <cstdint>

namespace vexa {

// The TRAP #14 routine at 0x600 (four extended BIOS functions), 308 bytes of 68000 code.
constexpr uint32_t XBIOS_ADDR = 0x600;
constexpr uint32_t XBIOS_SIZE = 308;
extern const uint8_t xbios_routine[XBIOS_SIZE];

// Clears `size` bytes of 68000 memory (unless `clear` is false: the caller knows them zero)
// and writes the system area into it.
void sysarea_write(uint8_t *mem, uint32_t size, bool clear);

}   // namespace vexa
