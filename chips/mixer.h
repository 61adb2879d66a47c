// The bound machine's mix buffer (chips/chip_state.h) and the whole-buffer conversions applied
// after a chip has rendered. A mix frame is a 32-bit word: bits 0-15 the left sample, bits
// 16-31 the right, both signed 16-bit.
// Both conversions XOR a sign mask into the frames (0x80008000 moves between signed and
// offset-binary samples), accept dst == src, and do nothing for a count of 0 or less.
#pragma once
#include <cstdint>

#include "cpu/machine.h"   // MIX_BUFFER_FRAMES

namespace vexa {

uint32_t *mix_buffer_get(void);
// Copies the low 16 bits of each source word into both halves of the frame.
void mixer_mono_to_stereo(uint32_t *dst, const uint32_t *src, int count, uint32_t sign);
// Mixes each side with `blend`/65536 of the other side (blend clamped to 0..65536): 0 keeps the
// channels apart, 32768 gives mono, 65536 swaps them. Sums are floored, never clipped.
void mixer_blend_lr(uint32_t *dst, const uint32_t *src, int count, int blend, uint32_t sign_in, uint32_t sign_out);

}   // namespace vexa
