// The operating-system part of the system area: a cookie jar that tells drivers they run on
// an STE with YM-2149 and DMA sound, and the trap vectors to our GEMDOS, BIOS and XBIOS
// routines (player/sys/tos_calls.s). The XBIOS entry serves Giaccess and Dosound itself and
// hands the four functions of the routine at 0x600 on to it, so that routine stays as it is.
#include "player/internal/sysarea_tos.h"

#include <cstring>

#include "m68k_blob.h"

M68K_BLOB(tos_calls);

namespace {

struct cookie_t {
    char id[5];   // four letters, read by drivers as a long
    uint32_t value;
};

// As the STE's own system sets them; the free slots after the closing entry stay zero.
const cookie_t cookies[] = {
    {"_MCH", 0x00010000},   // machine: STE
    {"_SND", 3},            // sound: YM-2149 (bit 0) and DMA sound (bit 1)
};
static_assert(sizeof cookies / sizeof cookies[0] < JAR_SLOTS, "the jar needs its closing slot");

struct trap_vector_t {
    uint32_t addr;
    uint32_t entry;
};

const trap_vector_t trap_vectors[] = {
    {0x84, GEMDOS_ENTRY},   // TRAP #1
    {0xB4, BIOS_ENTRY},     // TRAP #13
    {0xB8, XBIOS_ENTRY},    // TRAP #14
};

void put_long(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

void sysarea_tos_write(uint8_t *mem, uint32_t size)
{
    if (size < TOS_CALLS_ADDR + m68k_tos_calls_size)
        return;
    put_long(mem + P_COOKIES, JAR_ADDR);
    uint8_t *slot = mem + JAR_ADDR;
    for (const cookie_t &c : cookies) {
        std::memcpy(slot, c.id, 4);
        put_long(slot + 4, c.value);
        slot += 8;
    }
    put_long(slot, 0);
    put_long(slot + 4, JAR_SLOTS);
    for (const trap_vector_t &v : trap_vectors)
        put_long(mem + v.addr, v.entry);
    std::memcpy(mem + TOS_CALLS_ADDR, m68k_tos_calls, m68k_tos_calls_size);
}
