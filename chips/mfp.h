// MC68901 multi-function peripheral of the Atari ST: the four timers (delay mode, and event
// count mode for timer A, whose input is the STE's DMA frame end) and the interrupts they
// raise. The other registers are plain storage. One chip per machine: the calls act on the
// bound chips (chips/chip_state.h).
#pragma once
#include <cstdint>

#include "cpu/korva.h"

namespace vexa {

// The bus plug-in "MFP-68901", 0xFFFFFA00-0xFFFFFA2F, registers on the odd bytes.
// It is also the emulator's interrupt source for YM-2149 tracks.
extern io_plugin_t mfp_io;

int mfp_init(void);
int mfp_reset(void);
// A DMA sound frame end at `cycle` of the pass: one event on timer A's input.
void mfp_dma_frame_end(uint32_t cycle);
// The DMA sound's "active" line at `cycle` of the pass: it rises when playback starts,
// falls when it stops, and drops for a moment at a frame end that loops. GPIP 7 hears it
// (XOR the monitor line, bit 7 of the GPIP register) and requests its interrupt on the
// edge that AER bit 7 chooses (1: rising, 0: falling).
enum mfp_line_change_t { MFP_LINE_RISES, MFP_LINE_FALLS, MFP_LINE_PULSES };
void mfp_dma_active(uint32_t cycle, mfp_line_change_t change);

}   // namespace vexa
