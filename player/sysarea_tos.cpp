// The operating-system part of the system area: a cookie jar that tells drivers they run on
// an STE with YM-2149 and DMA sound, and the trap vectors to our GEMDOS, BIOS and XBIOS
// routines (player/sys/tos_calls.s). The XBIOS entry serves Giaccess and Dosound itself and
// hands the four functions of the routine at 0x600 on to it, so that routine stays as it is.
#include "player/internal/sysarea_tos.h"

#include <cstring>

#include "files/vexa_msg.h"
#include "m68k_blob.h"
#include "player/internal/machine_state.h"

namespace vexa {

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

uint32_t get_long(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

uint32_t get_word(const uint8_t *p) { return uint32_t(p[0]) << 8 | p[1]; }

enum heap_field { H_NEXT = 0, H_END = 4, H_LAST = 8, H_CALLS = 12, H_LOG = 16 };
constexpr uint32_t LOG_ENTRY = 16;   // function word, 10 argument bytes, result long

void trace_call(const uint8_t *e)
{
    const uint8_t *args = e + 2;
    const uint32_t result = get_long(e + 12);
    switch (get_word(e)) {
    case 0x48: debugmsg(" -> GEMDOS Malloc($%X) = $%06X\n", get_long(args), result); break;
    case 0x44: debugmsg(" -> GEMDOS Mxalloc($%X, %u) = $%06X\n", get_long(args), get_word(args + 4), result); break;
    case 0x49: debugmsg(" -> GEMDOS Mfree($%06X) = %u\n", get_long(args), result); break;
    case 0x30: debugmsg(" -> GEMDOS Sversion() = $%04X\n", result); break;
    default: debugmsg(" -> GEMDOS Mshrink($%06X, $%X) = %u\n", get_long(args + 2), get_long(args + 6), result); break;
    }
}

}   // namespace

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

void sysarea_tos_heap(uint8_t *mem, uint32_t start, uint32_t memsize)
{
    uint32_t end = memsize > HEAP_STACK_ROOM ? memsize - HEAP_STACK_ROOM : 0;
    start = start < end ? (start + 15) & ~15u : end;   // end is 16-byte aligned
    uint8_t *h = mem + HEAP_ADDR;
    std::memset(h, 0, H_LOG + HEAP_LOG_SLOTS * LOG_ENTRY);
    put_long(h + H_NEXT, start);
    put_long(h + H_END, end);
    plyr_now().calls_traced = 0;
    debugmsg(" -> GEMDOS memory [%06x-%06x)\n", start, end);
}

void sysarea_tos_trace(const uint8_t *mem)
{
    const uint8_t *h = mem + HEAP_ADDR;
    const uint32_t calls = get_long(h + H_CALLS);
    uint32_t &calls_traced = plyr_now().calls_traced;
    if (calls == calls_traced)
        return;
    uint32_t first = calls_traced;
    if (calls - calls_traced > HEAP_LOG_SLOTS) {
        first = calls - HEAP_LOG_SLOTS;
        debugmsg(" -> GEMDOS : %u calls not traced\n", first - calls_traced);
    }
    for (uint32_t i = first; i != calls; ++i)
        trace_call(h + H_LOG + (i % HEAP_LOG_SLOTS) * LOG_ENTRY);
    calls_traced = calls;
}

}   // namespace vexa
