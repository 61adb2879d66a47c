// Shifter plug-in: two byte registers; words are split into bytes (longs into words by the bus).
#include "chips/shifter.h"

#include <cstdint>

namespace vexa {

namespace {

constexpr uint32_t SHIFTER_SYNC = 0x0A;
constexpr uint32_t SHIFTER_RES = 0x60;
constexpr uint8_t SHIFTER_SYNC_50HZ = 0xFE;

uint8_t shifter_sync = SHIFTER_SYNC_50HZ;
uint8_t shifter_res = 0;

// The register behind an offset, or none.
uint8_t *shifter_reg(uint32_t addr)
{
    switch (addr & 0xFFu) {
    case SHIFTER_SYNC: return &shifter_sync;
    case SHIFTER_RES: return &shifter_res;
    default: return nullptr;
    }
}

uint32_t shifter_r_byte(uint32_t addr, uint32_t)
{
    const uint8_t *reg = shifter_reg(addr);
    return reg ? *reg : 0;
}

uint32_t shifter_r_word(uint32_t addr, uint32_t cycle)
{
    return (shifter_r_byte(addr, cycle) << 8) | shifter_r_byte(addr + 1, cycle);
}

void shifter_w_byte(uint32_t addr, uint32_t value, uint32_t)
{
    if (uint8_t *reg = shifter_reg(addr))
        *reg = static_cast<uint8_t>(value);
}

void shifter_w_word(uint32_t addr, uint32_t value, uint32_t cycle)
{
    shifter_w_byte(addr, value >> 8, cycle);
    shifter_w_byte(addr + 1, value, cycle);
}

void shifter_reset(void)
{
    shifter_sync = SHIFTER_SYNC_50HZ;
    shifter_res = 0;
}

}   // namespace

io_plugin_t shifter_io = {
    "Shifter",
    0xFFFF8200u,
    0xFFFF82FFu,
    shifter_r_byte,
    shifter_r_word,
    nullptr,
    shifter_w_byte,
    shifter_w_word,
    nullptr,
    KORVA_no_interrupt,
    KORVA_no_next_int,
    KORVA_no_adjust_cycle,
    shifter_reset,
};

}   // namespace vexa
