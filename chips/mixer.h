// The process-wide mix buffer and the whole-buffer conversions applied after a chip has rendered.
// A mix frame is a 32-bit word: bits 0-15 the left sample, bits 16-31 the right, both signed 16-bit.
#pragma once
#include <cstdint>

constexpr int MIX_BUFFER_FRAMES = 10002;

uint32_t *mix_buffer_get(void);
void mixer_mono_to_stereo(uint32_t *dst, const uint32_t *src, int count, uint32_t sign);
void mixer_blend_lr(uint32_t *dst, const uint32_t *src, int count, int blend, uint32_t sign_in,
                    uint32_t sign_out);
