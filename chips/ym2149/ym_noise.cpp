// YM-2149 noise generator: a 17-bit shift register (feedback bit 0 XOR bit 3, entering at
// bit 16) that advances every 2 x R6 chip steps (every step when R6 is 0); bit 0 opens or
// closes the channels that take noise. Only the advances that change bit 0 are events.
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_steps.h"

namespace vexa {

namespace {

constexpr int64_t LFSR_CYCLE = int64_t(YM_LFSR_MASK);   // a maximal sequence: 131071 advances

// The register after one advance: shifted down, bit 0 XOR bit 3 entering at bit 16.
constexpr uint32_t advance_once(uint32_t r) { return r >> 1 | ((r ^ r >> 3) & 1) << 16; }

// An advance is linear over GF(2), so 2^k of them are a 17 x 17 bit matrix: JUMP[k][i] is
// where they take the register holding only bit i. Each is the one before applied twice.
struct jumps_t {
    uint32_t col[YM_LFSR_BITS][YM_LFSR_BITS];
};

constexpr uint32_t apply(const uint32_t *col, uint32_t r)
{
    uint32_t out = 0;
    for (int i = 0; i < YM_LFSR_BITS; ++i)
        out ^= col[i] & (0u - (r >> i & 1));
    return out;
}

constexpr jumps_t make_jumps(void)
{
    jumps_t j{};
    for (int i = 0; i < YM_LFSR_BITS; ++i)
        j.col[0][i] = advance_once(1u << i);
    for (int k = 1; k < YM_LFSR_BITS; ++k)
        for (int i = 0; i < YM_LFSR_BITS; ++i)
            j.col[k][i] = apply(j.col[k - 1], j.col[k - 1][i]);
    return j;
}
constexpr jumps_t JUMPS = make_jumps();
static_assert(apply(JUMPS.col[0], 0x1FFFF) == advance_once(0x1FFFF));

// Up to this many advances the register is shifted along its sequence (about one
// instruction each); beyond, it jumps by the matrices of n's bits.
constexpr uint32_t SHIFT_MOST = 512;

void jump(ym_noise_t &g, uint32_t n)
{
    uint32_t r = uint32_t(g.bits & YM_LFSR_MASK);
    for (int k = 0; n != 0; ++k, n >>= 1)
        if (n & 1)
            r = apply(JUMPS.col[k], r);
    g.bits = r;
    g.known = YM_LFSR_BITS;
}

uint32_t period_of(const ym_t &ym)
{
    const uint32_t r6 = ym.reg[6] & 0x1F;   // five bits
    return (r6 ? 2 * r6 : 1) << YM_STEP_SHIFT;
}

}   // namespace

void ym_noise_sync(ym_t &ym, int64_t t)
{
    ym_noise_t &g = ym.noise;
    const int64_t n = ym_events_before(g.next, g.period, t);
    const uint32_t steps = uint32_t(n % LFSR_CYCLE);
    if (steps > SHIFT_MOST) {
        jump(g, steps);
    } else if (steps) {
        ym_noise_advance(g, steps);
    }
}

void ym_noise_set_period(ym_t &ym, int64_t t)
{
    ym_noise_t &g = ym.noise;
    const uint32_t period = period_of(ym);
    if (period != g.period)
        ym_retime(g.next, g.period, period, t);
}

}   // namespace vexa
