// Shifter plug-in: two byte registers; words are split into bytes (longs into words by the bus).
#include "chips/shifter.h"

#include <cstdint>

#include "chips/internal/chip_set.h"

namespace vexa {

namespace {

// Byte accesses pick a register by the low 8 bits of the address, and word accesses are built from
// two of them, high byte first. All of them work on the bound machine's registers.
constexpr uint32_t SHIFTER_SYNC = 0x0A;
constexpr uint32_t SHIFTER_RES = 0x60;

uint32_t shifter_r_byte(uint32_t addr, uint32_t)
{
    const shifter_t &sh = shifter_now();
    switch (addr & 0xFFu) {
    case SHIFTER_SYNC: return sh.sync_flipped ^ SHIFTER_SYNC_50HZ;
    case SHIFTER_RES: return sh.res;
    default: return 0;
    }
}

uint32_t shifter_r_word(uint32_t addr, uint32_t cycle)
{
    // After a reset a word read at offset 0x0A gives 0xFE00, as offset 0x0B has no register.
    return (shifter_r_byte(addr, cycle) << 8) | shifter_r_byte(addr + 1, cycle);
}

void shifter_w_byte(uint32_t addr, uint32_t value, uint32_t)
{
    shifter_t &sh = shifter_now();
    switch (addr & 0xFFu) {
    // Writing 0xFC stores 0x02, which reads back as 0x02 ^ 0xFE = 0xFC.
    case SHIFTER_SYNC: sh.sync_flipped = static_cast<uint8_t>(value ^ SHIFTER_SYNC_50HZ); break;
    case SHIFTER_RES: sh.res = static_cast<uint8_t>(value); break;
    default: break;
    }
}

void shifter_w_word(uint32_t addr, uint32_t value, uint32_t cycle)
{
    shifter_w_byte(addr, value >> 8, cycle);
    // Needs no mask: the byte write's cast drops the upper bits.
    shifter_w_byte(addr + 1, value, cycle);
}

// Zeroes suffice, as a stored sync mode of 0 reads as 0xFE.
void shifter_reset(void) { shifter_now() = {}; }

}   // namespace

io_plugin_t shifter_io = {
    "Shifter",         0xFFFF8200u,           0xFFFF82FFu,    shifter_r_byte, shifter_r_word,
    nullptr,           shifter_w_byte,        shifter_w_word, nullptr,        KORVA_no_interrupt,
    KORVA_no_next_int, KORVA_no_adjust_cycle, shifter_reset,
};

}   // namespace vexa
