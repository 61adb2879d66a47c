// Atari STE sound additions: the DMA sound channel (8-bit signed samples played straight
// from 68000 memory, mono or stereo, four fixed rates) and the MicroWire interface to the
// LMC1992 mixer. Frame-based: register writes only change the image and latch addresses;
// mw_mix renders a whole pass. One chip per process.
#pragma once
#include <cstdint>

#include "cpu/korva.h"

// The bus plug-in "STE-MicroWire", 0xFFFF8900-0xFFFF8925 (64 register bytes repeating in the page).
extern io_plugin_t mw_io;

int mw_init(void);
int mw_reset(void);
// 0 queries; any other rate is stored as given. Returns the rate now in use.
uint32_t mw_sampling_rate(uint32_t rate);
// buffer holds `count` mono values (the YM-2149's pass, signed 32-bit); on return it holds
// `count` stereo mix frames. memory is the base of the 68000 memory. count must not exceed
// the mix buffer's capacity; 0 or less does nothing.
void mw_mix(uint32_t *buffer, const uint8_t *memory, int count);
// Whether the DMA sound is heard (by default); muted, it still plays on, silently.
extern bool mw_dma_heard;
