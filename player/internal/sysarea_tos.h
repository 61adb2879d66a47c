// The operating system of the emulated STE that music drivers look for: the cookie jar and
// the GEMDOS, BIOS and XBIOS calls they make, in low memory between the XBIOS routine at 0x600
// and the default load address 0x8000.
#pragma once
#include <cstdint>

constexpr uint32_t P_COOKIES = 0x5A0;   // system variable: address of the cookie jar
constexpr uint32_t JAR_ADDR = 0x740;    // first 64-byte boundary after the XBIOS routine (to 0x734)
constexpr uint32_t JAR_SLOTS = 8;       // cookies of 8 bytes (id, value), the closing one included
constexpr uint32_t TOS_CALLS_ADDR = JAR_ADDR + JAR_SLOTS * 8;   // 0x780: the call routines
// Entries of the call routines, where the trap vectors point.
constexpr uint32_t GEMDOS_ENTRY = TOS_CALLS_ADDR + 0;
constexpr uint32_t BIOS_ENTRY = TOS_CALLS_ADDR + 4;
constexpr uint32_t XBIOS_ENTRY = TOS_CALLS_ADDR + 8;

// Writes the cookie jar, its pointer, the call routines and the vectors of TRAP #1, #13 and
// #14 into `size` bytes of 68000 memory (nothing when they would not fit).
void sysarea_tos_write(uint8_t *mem, uint32_t size);
