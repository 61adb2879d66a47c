// State shared by the STE sound's register side (microwire.cpp), its DMA timeline
// (microwire_dma.cpp) and its mixing (microwire_mix.cpp). Each machine has its own
// (chips/internal/chip_set.h).
#pragma once
#include <cstdint>

#include "chips/mixer.h"
#include "cpu/machine.h"

namespace vexa {

// Register offsets within the 64-byte image.
enum : uint32_t {
    MW_CONTROL = 0x01,   // bit 0 play, bit 1 loop
    MW_START = 0x03,     // frame start address, bits 16-23 at 0x03, 8-15 at 0x05, 0-7 at 0x07
    MW_COUNTER = 0x09,   // live frame address counter, same layout, read-only
    MW_END = 0x0F,       // frame end address, same layout
    MW_MODE = 0x21,      // bits 0-1 rate, bit 7 mono
    MW_DATA = 0x22,      // MicroWire data word 0x22-0x23
    MW_MASK = 0x24,      // MicroWire mask word 0x24-0x25
};

constexpr uint32_t MW_PLAY = 0x01, MW_LOOP = 0x02, MW_MONO = 0x80;
// The DMA counter counts bytes with 32 fraction bits, so that the step per output frame
// (replay rate / output rate) is exact to far better than one part in 10^4.
constexpr int MW_FRAC_BITS = 32;
constexpr int32_t MW_UNITY = 1 << 24;   // LMC1992 volume gain of 0 dB
constexpr int64_t MW_CPU_HZ = CPU_HZ;   // the DMA's time is counted in cycles x output rate
// A MicroWire transfer shifts the 16 bits out in 16 steps, then the registers hold their
// written values again.
constexpr uint32_t MW_SHIFT_STEPS = 16;

// One output frame of DMA sound: the left and right sample bytes (alike in mono).
struct mw_pair_t {
    int8_t left, right;
};

// The DMA's progress through time. Times are in "ticks", cycle x output rate, counted from
// the start of the current pass, so that output frames fall on whole multiples of
// MW_CPU_HZ ticks. The byte position at tick t is counter + step x (t - base) / MW_CPU_HZ.
struct mw_dma_t {
    uint64_t counter;              // position at `base`, bytes x 2^MW_FRAC_BITS
    uint64_t end;                  // end of the frame playing, same scale
    uint64_t step;                 // bytes per output frame, same scale
    uint64_t start_reg, end_reg;   // the frame start and end registers, same scale
    int64_t base;                  // tick at which `counter` holds
    int64_t now;                   // tick up to which frame ends are done
    int64_t next;                  // tick of the next output frame to render
    int done;                      // frames of this pass rendered so far (in `pairs`)
    bool heard;                    // the DMA played during the frames in `pairs`
    mw_pair_t pairs[MIX_BUFFER_FRAMES];
};

struct mw_t {
    uint8_t image[64];
    mw_dma_t dma;
    uint32_t sampling_rate;
    uint32_t shift_reads;   // reads of the MicroWire registers since the last data write
    int32_t dma_gain;       // input mixer gains, scale 1/1024
    int32_t ym_gain;
    // LMC1992 settings as last commanded, and the output gains they give (scale 1/2^24)
    uint32_t bass, treble, master, volume_left, volume_right;
    int32_t gain_left, gain_right;
    bool plain_mix;   // mix on the plain copy of the loops even where AVX2 is there (tests)
};

// The 24-bit address held at offset, +2, +4 (inline: the DMA reads the frame registers at
// every frame end).
inline uint32_t mw_frame_address(const mw_t &mw, uint32_t offset)
{
    return uint32_t(mw.image[offset]) << 16 | uint32_t(mw.image[offset + 2]) << 8 | mw.image[offset + 4];
}

// DMA timeline (microwire_dma.cpp).
void mw_dma_reset(void);
// The frame registers were written: their positions are read from the image again.
void mw_dma_registers(void);
// Brings the DMA to tick t: output frames before it rendered, frame ends up to it done.
void mw_dma_run_to(int64_t t, const uint8_t *memory);
// Renders frames until `count` frames of the pass are in the pairs.
void mw_dma_render_frames(int count, const uint8_t *memory);
// Hands the first `count` frames on: frames rendered beyond them open the next pass.
void mw_dma_consume(int count);
// The tick of a cycle stamp, never before the DMA's present.
int64_t mw_dma_tick(uint32_t cycle);
void mw_dma_control(uint32_t value, int64_t t);   // a control register write at tick t
void mw_dma_rate_changed(void);                   // mode or output rate: new step from now on
uint64_t mw_dma_position(void);                   // the counter at the present tick
void mw_dma_rebase(uint32_t cycles);              // a new pass: times move back by `cycles`
void mw_dma_reset_clock(void);                    // a new output rate: time starts afresh

// LMC1992 mixer chip behind the MicroWire.
void mw_lmc_reset(void);                 // input mixer setting 1, tone flat, volumes at 0 dB
void mw_lmc_command(uint32_t command);   // a 9-bit command: function in bits 6-8, value in 0-5

}   // namespace vexa
