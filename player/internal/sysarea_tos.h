// The operating system of the emulated STE that music drivers look for: the cookie jar and
// the GEMDOS, BIOS and XBIOS calls they make, in low memory between the XBIOS routine at 0x600
// and the default load address 0x8000.
#pragma once
#include <cstdint>

namespace vexa {

constexpr uint32_t P_COOKIES = 0x5A0;   // system variable: address of the cookie jar
constexpr uint32_t JAR_ADDR = 0x740;    // first 64-byte boundary after the XBIOS routine (to 0x734)
constexpr uint32_t JAR_SLOTS = 8;       // cookies of 8 bytes (id, value), the closing one included
constexpr uint32_t TOS_CALLS_ADDR = JAR_ADDR + JAR_SLOTS * 8;   // 0x780: the call routines
// Entries of the call routines, where the trap vectors point.
constexpr uint32_t GEMDOS_ENTRY = TOS_CALLS_ADDR + 0;
constexpr uint32_t BIOS_ENTRY = TOS_CALLS_ADDR + 4;
constexpr uint32_t XBIOS_ENTRY = TOS_CALLS_ADDR + 8;

// The heap record of the GEMDOS memory calls, after the three entries: next free address,
// end of the free region, newest block, count of logged calls (the memory calls and
// Sversion), then a log of the last 32.
constexpr uint32_t HEAP_ADDR = TOS_CALLS_ADDR + 12;
constexpr uint32_t HEAP_LOG_SLOTS = 32;
// Room kept free for the stack at the top of memory: no block reaches into it.
constexpr uint32_t HEAP_STACK_ROOM = 0x10000;

// Writes the cookie jar, its pointer, the call routines and the vectors of TRAP #1, #13 and
// #14 into `size` bytes of 68000 memory (nothing when they would not fit).
void sysarea_tos_write(uint8_t *mem, uint32_t size);
// Sets the free region of the GEMDOS memory calls for a track: from `start` (rounded up to
// 16 bytes) to the stack room below `memsize`; empty when nothing is left. Every block of the
// track before is forgotten.
void sysarea_tos_heap(uint8_t *mem, uint32_t start, uint32_t memsize);
// Traces the logged calls made since the last trace (at most the last 32 of them).
void sysarea_tos_trace(const uint8_t *mem);

}   // namespace vexa
