// The STE-MicroWire plug-in: register image, address latching on control writes, the live
// frame counter, and MicroWire transfers to the LMC1992.
#include "chips/microwire.h"

#include <cstring>

#include "chips/microwire/microwire_state.h"

mw_t mw;

uint32_t mw_frame_address(uint32_t offset)
{
    return uint32_t(mw.image[offset]) << 16 | uint32_t(mw.image[offset + 2]) << 8 | mw.image[offset + 4];
}

namespace {


// Aligns the mask's run of ones under the device address and the command, then decodes
// the 9 command bits that follow the LMC1992 address (binary 10).
void microwire_transfer(void)
{
    uint32_t data = uint32_t(mw.image[MW_DATA]) << 8 | mw.image[MW_DATA + 1];
    uint32_t mask = uint32_t(mw.image[MW_MASK]) << 8 | mw.image[MW_MASK + 1];
    while (mask && (mask & 0xC000) != 0xC000) {
        mask <<= 1;
        data <<= 1;
    }
    if ((data & 0xC000) != 0x8000)
        return;
    mask <<= 2;
    data <<= 2;
    while ((mask & 0xFF80) != 0xFF80) {
        if (!mask)
            return;
        mask <<= 1;
        data <<= 1;
    }
    mw_lmc_command((data >> 7) & 0x1FF);
}

void latch_frame(uint32_t value)
{
    mw.counter = uint64_t(mw_frame_address(MW_START)) << MW_FRAC_BITS;
    mw.end = uint64_t(mw_frame_address(MW_END)) << MW_FRAC_BITS;
    mw.image[MW_CONTROL] = uint8_t(value & 3);
}

uint32_t mw_r_byte(uint32_t addr, uint32_t)
{
    uint32_t o = addr & 0x3F;
    if (o >= MW_DATA)
        return mw.image[o];
    if (!(o & 1))
        return 0;
    if (o >= MW_COUNTER && o <= MW_COUNTER + 4)
        return (mw.counter >> (MW_FRAC_BITS + 16 - 4 * (o - MW_COUNTER))) & 0xFF;
    return mw.image[o];
}

uint32_t mw_r_word(uint32_t addr, uint32_t cycle)
{
    return mw_r_byte(addr, cycle) << 8 | mw_r_byte(addr + 1, cycle);
}

void mw_w_byte(uint32_t addr, uint32_t value, uint32_t)
{
    uint32_t o = addr & 0x3F;
    if (o < MW_DATA && !(o & 1))
        return;
    if (o == MW_CONTROL)
        latch_frame(value);
    else if (o >= MW_COUNTER && o <= MW_COUNTER + 4)
        return;
    else
        mw.image[o] = uint8_t(value);
    if (o == MW_DATA + 1)
        microwire_transfer();
}

void mw_w_word(uint32_t addr, uint32_t value, uint32_t cycle)
{
    mw_w_byte(addr, value >> 8, cycle);
    mw_w_byte(addr + 1, value, cycle);
}

void mw_reset_slot(void)
{
    mw_reset();
}

} // namespace

io_plugin_t mw_io = {
    nullptr, "STE-MicroWire", 0xFFFF8900, 0xFFFF8925,
    mw_r_byte, mw_r_word, nullptr,
    mw_w_byte, mw_w_word, nullptr,
    KORVA_no_interrupt, KORVA_no_next_int, KORVA_no_adjust_cycle, mw_reset_slot,
};

int mw_reset(void)
{
    std::memset(mw.image, 0, MW_MASK + 2);  // the bytes above the mask keep their values
    mw.counter = 0;
    mw.end = 0;
    mw_lmc_reset();
    return 0;
}

int mw_init(void)
{
    mw_reset();
    if (!mw.sampling_rate)
        mw_sampling_rate(CHIP_RATE_DEFAULT);
    return 0;
}

uint32_t mw_sampling_rate(uint32_t rate)
{
    if (rate)
        mw.sampling_rate = chip_rate_clamp(rate);
    return mw.sampling_rate;
}
