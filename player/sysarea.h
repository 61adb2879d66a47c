// The system area of the emulated machine: the bytes a track finds in 68000 memory before its
// replay and data are placed (exception return, TRAP #14 vector and routine, system words).
#pragma once
#include <cstdint>

// The TRAP #14 routine at 0x600 (four extended BIOS functions, player/sys/xbios.s), as
// assembled: m68k_xbios_size bytes of 68000 code.
constexpr uint32_t XBIOS_ADDR = 0x600;
extern const uint8_t m68k_xbios[];
extern const uint32_t m68k_xbios_size;

// Clears `size` bytes of 68000 memory and writes the system area into it.
void sysarea_write(uint8_t *mem, uint32_t size);
