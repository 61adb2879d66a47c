// Yamaha YM-2149 sound generator of the Atari ST: three square-wave tones, noise, envelope
// and the non-linear output stage, rendered band-limited through the output capacitor. A
// register write takes effect at its cycle stamp, counted from the start of the CPU's pass.
// One chip per machine: the calls act on the bound chips (chips/chip_state.h).
#pragma once
#include <cstdint>

#include "chips/chip.h"
#include "cpu/korva.h"
#include "cpu/machine.h"

namespace vexa {

// The bus plug-in "YM-2149", 0xFFFF8800-0xFFFF88FF: select port (address bit 1 clear) and
// data port (bit 1 set).
extern io_plugin_t ym_io;

// Resets the chip (bound set) and sets 44100 Hz if no rate was set yet. Returns 0.
int ym_init(void);
// Registers, generators and the output stage back to power-on; keeps the rate. Returns 0.
int ym_reset(void);
// 0 queries the current rate; otherwise clamps to 6000..50000 Hz, stores and returns it.
uint32_t ym_sampling_rate(uint32_t rate);
// The chip's master clock in Hz: its generators step every 8 of its cycles, so a tone
// period p sounds at clock / (16 p) Hz. 0 queries; otherwise clamps to YM_CLOCK_MIN..
// YM_CLOCK_MAX, sets it for the bound chips and returns it. Kept by resets; a new chip set
// starts at YM_CLOCK_DEFAULT. Set it before the music's init runs; a change while the
// chip plays goes on from the present without a jump (the output's steps on their way
// settle at once).
uint32_t ym_clock(uint32_t hz);
constexpr uint32_t YM_CLOCK_DEFAULT = STE_YM_HZ;   // a PAL STE's, 2,002,653 Hz
constexpr uint32_t YM_CLOCK_MIN = 1000000;
constexpr uint32_t YM_CLOCK_MAX = 2500000;
// Renders a pass of that many CPU cycles into the mix buffer as signed mono values at the
// sampling rate, from the buffer's start. Returns the number of values written: over
// consecutive passes cycles x rate / CPU_HZ, the fraction carried on, at most a mix buffer.
int ym_mix(uint32_t cycles);

}   // namespace vexa
