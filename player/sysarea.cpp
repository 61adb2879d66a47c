// The system area written at every track start: a table of constant blocks at fixed addresses
// over zeroed memory, so that a new piece of the machine is one more entry.
#include "player/sysarea.h"

#include <cstring>

#include "player/sysarea_tos.h"

namespace {

struct sys_block_t {
    uint32_t addr;
    const uint8_t *bytes;
    uint32_t size;
};

// RTE: a run that starts at 0, or an exception through a vector never set, returns at once.
const uint8_t rte[] = {0x4E, 0x73};
const uint8_t word_41a[] = {0x00, 0x10};

const sys_block_t sys_blocks[] = {
    {0x000000, rte, sizeof rte},
    {0x00041A, word_41a, sizeof word_41a},
    {XBIOS_ADDR, m68k_xbios, m68k_xbios_size},
};

}  // namespace

void sysarea_write(uint8_t *mem, uint32_t size)
{
    std::memset(mem, 0, size);
    for (const sys_block_t &b : sys_blocks)
        if (b.addr + b.size <= size)
            std::memcpy(mem + b.addr, b.bytes, b.size);
    sysarea_tos_write(mem, size);   // cookie jar and trap vectors: TRAP #14 reaches 0x600 through it
}
