// State shared by the STE sound's register side (microwire.cpp) and its renderer
// (microwire_mix.cpp).
#pragma once
#include <cstdint>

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
constexpr int32_t MW_UNITY = 1 << 24;  // LMC1992 volume gain of 0 dB

struct mw_t {
    uint8_t image[64];
    uint64_t counter;  // DMA address x 2^MW_FRAC_BITS
    uint64_t end;      // frame end address x 2^MW_FRAC_BITS
    uint32_t sampling_rate;
    int32_t dma_gain;  // input mixer gains, scale 1/1024
    int32_t ym_gain;
    // LMC1992 settings as last commanded, and the output gains they give (scale 1/2^24)
    uint32_t bass, treble, master, volume_left, volume_right;
    int32_t gain_left, gain_right;
};

extern mw_t mw;

uint32_t mw_frame_address(uint32_t offset);  // the 24-bit address held at offset, +2, +4

// LMC1992 mixer chip behind the MicroWire.
void mw_lmc_reset(void);                // input mixer setting 1, tone flat, volumes at 0 dB
void mw_lmc_command(uint32_t command);  // a 9-bit command: function in bits 6-8, value in 0-5
