// The STE-MicroWire plug-in: register image, address latching on control writes, the live
// frame counter, and MicroWire transfers to the LMC1992 with their shift read back.
#include "chips/microwire.h"

#include <cstring>

#include "chips/internal/chip_set.h"
#include "chips/microwire/microwire_state.h"

namespace vexa {

namespace {

// Aligns the mask's run of ones under the device address and the command, then decodes
// the 9 command bits that follow the LMC1992 address (binary 10).
void microwire_transfer(const mw_t &mw)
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

// A MicroWire transfer shifts both registers out: each read of the data or mask register
// during the 16 reads after a data write shows them one more step rotated left; the 16th
// shows the written value again. Instructions take no time here, so reads stand in for the
// microseconds of the real transfer, which is what drivers that wait on the mask need.
uint32_t shift_step(mw_t &mw)
{
    if (mw.shift_reads < MW_SHIFT_STEPS)
        mw.shift_reads++;
    return mw.shift_reads % MW_SHIFT_STEPS;
}

uint32_t rotated(const mw_t &mw, uint32_t offset, uint32_t steps)
{
    uint32_t v = uint32_t(mw.image[offset]) << 8 | mw.image[offset + 1];
    return (v << steps | v >> (16 - steps)) & 0xFFFF;
}

bool is_microwire(uint32_t o) { return o >= MW_DATA && o < MW_MASK + 2; }

void sync_to(uint32_t cycle) { mw_dma_run_to(mw_dma_tick(cycle), korva_now().mem); }

uint32_t mw_r_byte(uint32_t addr, uint32_t cycle)
{
    mw_t &mw = mw_now();
    uint32_t o = addr & 0x3F;
    if (is_microwire(o))
        return (rotated(mw, o & ~1u, shift_step(mw)) >> ((o & 1) ? 0 : 8)) & 0xFF;
    if (o >= MW_DATA)
        return mw.image[o];
    if (!(o & 1))
        return 0;
    if (o == MW_CONTROL || (o >= MW_COUNTER && o <= MW_COUNTER + 4))
        sync_to(cycle);
    if (o >= MW_COUNTER && o <= MW_COUNTER + 4)
        return (mw_dma_position() >> (MW_FRAC_BITS + 16 - 4 * (o - MW_COUNTER))) & 0xFF;
    return mw.image[o];
}

// A word read of a MicroWire register is one read of it: one shift step.
uint32_t mw_r_word(uint32_t addr, uint32_t cycle)
{
    uint32_t o = addr & 0x3F;
    if (is_microwire(o) && !(o & 1)) {
        mw_t &mw = mw_now();
        return rotated(mw, o, shift_step(mw));
    }
    return mw_r_byte(addr, cycle) << 8 | mw_r_byte(addr + 1, cycle);
}

// Writes take effect at their stamp: the DMA is brought there first. Frame start and end
// are only stored: the chip loads them when a frame starts or ends.
void mw_w_byte(uint32_t addr, uint32_t value, uint32_t cycle)
{
    mw_t &mw = mw_now();
    uint32_t o = addr & 0x3F;
    if (o < MW_DATA && !(o & 1))
        return;
    if (o >= MW_COUNTER && o <= MW_COUNTER + 4)
        return;
    if (o == MW_CONTROL) {
        mw_dma_control(value, mw_dma_tick(cycle));
        return;
    }
    if (o < MW_DATA)
        sync_to(cycle);
    mw.image[o] = uint8_t(value);
    if (o >= MW_START && o <= MW_END + 4)
        mw_dma_registers();
    if (o == MW_MODE)
        mw_dma_rate_changed();
    if (o == MW_DATA + 1) {
        microwire_transfer(mw);
        mw.shift_reads = 0;
    }
}

void mw_w_word(uint32_t addr, uint32_t value, uint32_t cycle)
{
    mw_w_byte(addr, value >> 8, cycle);
    mw_w_byte(addr + 1, value, cycle);
}

void mw_reset_slot(void) { mw_reset(); }

}   // namespace

io_plugin_t mw_io = {
    "STE-MicroWire", 0xFFFF8900, 0xFFFF8925,         mw_r_byte,         mw_r_word,     nullptr,       mw_w_byte,
    mw_w_word,       nullptr,    KORVA_no_interrupt, KORVA_no_next_int, mw_dma_rebase, mw_reset_slot,
};

// Searched from the last plug: the STE's sound is plugged after the chips of the ST, and the
// MFP asks at every interrupt.
bool mw_on_bus(void)
{
    const korva_t &korva = korva_now();
    for (uint32_t i = korva.nio; i-- > 0;)
        if (korva.plug[i] == &mw_io)
            return true;
    return false;
}

int mw_reset(void)
{
    mw_t &mw = mw_now();
    std::memset(mw.image, 0, MW_MASK + 2);   // the bytes above the mask keep their values
    mw.shift_reads = MW_SHIFT_STEPS;
    mw_lmc_reset();
    mw_dma_reset();
    return 0;
}

int mw_init(void)
{
    mw_reset();
    if (!mw_now().sampling_rate)
        mw_sampling_rate(CHIP_RATE_DEFAULT);
    return 0;
}

uint32_t mw_sampling_rate(uint32_t rate)
{
    mw_t &mw = mw_now();
    if (rate) {
        rate = chip_rate_clamp(rate);
        if (rate != mw.sampling_rate) {
            mw.sampling_rate = rate;
            mw_dma_reset_clock();
        }
    }
    return mw.sampling_rate;
}

}   // namespace vexa
