// The chips as the player drives them, all through one table (player/chips.cpp): started
// once, put on the bus for a track's hardware, given the output rate, and mixed each pass.
// Their resets come with the processor's (KORVA_reset), through their bus plug-ins.
#pragma once
#include <cstdint>

struct plyr_t;

// Starts every chip. 0, or -1 after a message naming the first chip that failed.
int plyr_chips_init(void);
// A fresh bus with the chips that music of these hardware flags plays on, and their
// interrupt source.
void plyr_chips_plug(int32_t hwflags);
// Sets every chip's output rate; returns the rate set (the chips clamp alike).
uint32_t plyr_chips_set_rate(uint32_t rate);
// The rate of the chip that renders music of these hardware flags.
uint32_t plyr_chip_rate(int32_t hwflags);
// Renders the pass just run into `buffer` (the mix buffer) as stereo mix frames; returns
// the number of frames.
int plyr_chips_mix(const plyr_t *p, uint32_t *buffer, uint32_t cycles);
