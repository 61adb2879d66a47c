// Mix buffer and the output mixers. Plain per-frame loops: each frame is read before it is
// written, so the conversions work in place; the compiler vectorises them.
#include "chips/mixer.h"

#include "chips/internal/chip_set.h"

namespace vexa {

uint32_t *mix_buffer_get(void) { return chips_now().mix_buffer; }

void mixer_mono_to_stereo(uint32_t *dst, const uint32_t *src, int count, uint32_t sign)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t v = src[i] & 0xFFFFu;
        dst[i] = (v * 0x10001u) ^ sign;
    }
}

// One frame of the blend; k + b == 65536, so neither sum can leave the 32-bit range and the
// arithmetic shift floors negative sums.
static inline uint32_t blend_frame(uint32_t w, int32_t k, int32_t b)
{
    const int32_t l = static_cast<int16_t>(w & 0xFFFFu);
    const int32_t r = static_cast<int16_t>(w >> 16);
    const int32_t nl = (l * k + r * b) >> 16;
    const int32_t nr = (r * k + l * b) >> 16;
    return (static_cast<uint32_t>(nr) << 16) | (static_cast<uint32_t>(nl) & 0xFFFFu);
}

void mixer_blend_lr(uint32_t *dst, const uint32_t *src, int count, int blend, uint32_t sign_in, uint32_t sign_out)
{
    const int32_t b = blend < 0 ? 0 : blend > 65536 ? 65536 : blend;
    const int32_t k = 65536 - b;
    for (int i = 0; i < count; ++i)
        dst[i] = blend_frame(src[i] ^ sign_in, k, b) ^ sign_out;
}

}   // namespace vexa
