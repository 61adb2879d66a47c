// Atari STE sound additions: the DMA sound channel (8-bit signed samples played straight
// from 68000 memory, mono or stereo, four fixed rates) and the MicroWire interface to the
// LMC1992 mixer. The DMA runs in time: every access is heard at its cycle stamp, and each
// frame end pulses the MFP's timer A input. One chip per machine: the calls act on the
// bound chips (chips/chip_state.h).
#pragma once
#include <cstdint>

#include "chips/chip.h"
#include "cpu/korva.h"

namespace vexa {

// The bus plug-in "STE-MicroWire", 0xFFFF8900-0xFFFF8925 (64 register bytes repeating in the page).
extern io_plugin_t mw_io;

int mw_init(void);
int mw_reset(void);
// 0 queries the current rate; otherwise clamps to 6000..50000 Hz, sets and returns it.
uint32_t mw_sampling_rate(uint32_t rate);
// buffer holds `count` mono values (the YM-2149's pass, signed 32-bit); on return it holds
// `count` stereo mix frames. memory is the base of the 68000 memory. count must not exceed
// the mix buffer's capacity; 0 or less does nothing.
void mw_mix(uint32_t *buffer, const uint8_t *memory, int count);
// Renders the DMA sound's frames of the pass up to `count` now, as mw_mix does first (it then
// finds them made): for copies of the chip that mix the same pass.
void mw_mix_prepare(const uint8_t *memory, int count);

// The link with the MFP, which counts frame ends on timer A and shows the DMA's activity
// on GPIP bit 7. All of them do nothing (or answer "none") while the chip is off the bus.
bool mw_on_bus(void);
// Brings the DMA up to `cycle` of the pass: frames before it rendered, frame ends pulsed.
void mw_dma_sync(uint32_t cycle);
bool mw_dma_playing(void);
// Whether the frame playing reloads at its end (the loop bit with a frame to reload).
bool mw_dma_looping(void);
// The cycle of the n-th frame end still to come, with the registers as they stand; -1 for
// none (not playing, or playback ends before).
int64_t mw_dma_frame_end_cycle(uint32_t n);

}   // namespace vexa
