// YM-2149 output stage. Each step of the level adds the increments of a band-limited step
// (tools/gen_ym_blep.py) at its exact time; the samples are the running sum of the
// increments, through the output capacitor and the gain (ym_samples.cpp).
//
// The sample grid is kept exactly in CPU time, in ticks of 1/rate CPU cycle (a sample is
// as many ticks as the CPU's clock has Hz), so the samples of a pass are cycles x rate /
// CPU_HZ with the fraction carried on. A step at a chip cycle is placed on it in 16.48
// fixed point, from where sample 0 falls in the chip's time.
#include <cstring>

#include "chips/internal/chip_set.h"
#include "chips/ym2149/ym_step_add.h"

namespace vexa {

namespace {

// The high-pass coefficient is 2 pi x 10 Hz / rate, here times 2^16.
constexpr int64_t HP_COEF_X_RATE = 4117618;

__extension__ typedef unsigned __int128 u128;

// After the sample grid has moved: where sample 0 falls in the chip's time, where the room
// ends, and the grid in 16.48 positions. Sample 0 is chip cycle chip0 plus rho / cpu plus
// frac x chip / (rate x cpu). Within the room (under 2^22 chip cycles) the rounded rate is
// out by less than 2^-26 sample.
void update_grid(ym_t &ym)
{
    ym_out_t &out = ym.out;
    const uint64_t cpu = ym_cpu_hz(ym), chip = ym_chip_hz(ym), rate = ym.rate;
    const u128 at = u128(uint64_t(out.clock)) * chip;
    out.chip0 = int64_t(at / cpu);
    const uint64_t rho = uint64_t(at % cpu);
    const u128 offset = u128(rho) * rate + u128(out.frac) * chip;   // x 1 / (chip x cpu) samples
    out.step48 = int64_t((rate << YM_POS_BITS) / chip);
    out.frac48 = int64_t((offset << YM_POS_BITS) / (u128(chip) * cpu));
    out.limit = out.chip0 + int64_t((u128(YM_LAST_START) * chip * cpu + offset) / (u128(rate) * cpu));
    out.cpu_step48 = int64_t((rate << YM_POS_BITS) / cpu);
    out.cpu_frac48 = int64_t((uint64_t(out.frac) << YM_POS_BITS) / cpu);
}
void clear_acc(ym_out_t &out)
{
    std::memset(out.acc, 0, sizeof(uint32_t) * size_t(out.hi));
    out.hi = 0;
}

// Moves the samples after the first n to the front.
void drop_front(ym_out_t &out, int64_t n)
{
    if (n >= out.hi) {
        clear_acc(out);
        return;
    }
    const int k = int(n), left = out.hi - k;
    std::memmove(out.acc, out.acc + k, sizeof(uint32_t) * size_t(left));
    const int from = left > k ? left : k;
    std::memset(out.acc + from, 0, sizeof(uint32_t) * size_t(out.hi - from));
    out.hi = left;
}

}   // namespace

void ym_out_reset(ym_t &ym)
{
    ym_out_t &out = ym.out;
    std::memset(out.acc, 0, sizeof out.acc);
    out.hi = 0;
    out.hp_from = out.hp_to = 0;
    out.hp_block = 0;
    out.hp_pos = 0;
    out.wide = chips_host_avx2();
    ym_out_restart(ym, 0);
}

// A new sample grid from CPU cycle c on, at the rate now set; steps on their way settle at
// once.
void ym_out_restart(ym_t &ym, int64_t c)
{
    ym_out_t &out = ym.out;
    clear_acc(out);
    out.sum = uint32_t(ym.level) * YM_BLEP_ONE;
    out.clock = c;
    out.frac = 0;
    out.hp_coef = int32_t(HP_COEF_X_RATE / ym.rate);
    update_grid(ym);
}

namespace {

// Steps at chip cycle t and at CPU cycle c, whole in one function per vector width (the
// AVX2 ones cannot be inlined into a caller built for the baseline).
template <int WIDTH, ym_add_fn ADD>
inline __attribute__((always_inline)) void step_chip(ym_out_t &out, int64_t t, int32_t delta)
{
    ym_step_add<WIDTH, ADD>(out.acc, out.hi, (t - out.chip0) * out.step48 - out.frac48, delta);
}
template <int WIDTH, ym_add_fn ADD>
inline __attribute__((always_inline)) void step_cpu(ym_out_t &out, int64_t c, int32_t delta)
{
    ym_step_add<WIDTH, ADD>(out.acc, out.hi, (c - out.clock) * out.cpu_step48 - out.cpu_frac48, delta);
}

#if CHIPS_HAVE_AVX2
__attribute__((target("avx2"))) void step_chip_8(ym_out_t &out, int64_t t, int32_t delta)
{
    step_chip<8, ym_add_blend_8<false>>(out, t, delta);
}
__attribute__((target("avx2"))) void step_cpu_8(ym_out_t &out, int64_t c, int32_t delta)
{
    step_cpu<8, ym_add_blend_8<false>>(out, c, delta);
}
#endif

}   // namespace

// The same integers either way: the wider vectors only add more zero taps.
void ym_out_step(ym_t &ym, int64_t t, int32_t delta)
{
    ym_out_t &out = ym.out;
#if CHIPS_HAVE_AVX2
    if (out.wide) {
        step_chip_8(out, t, delta);
        return;
    }
#endif
    step_chip<4, ym_add_blend_4<false>>(out, t, delta);
}

void ym_out_step_cpu(ym_t &ym, int64_t c, int32_t delta)
{
    ym_out_t &out = ym.out;
#if CHIPS_HAVE_AVX2
    if (out.wide) {
        step_cpu_8(out, c, delta);
        return;
    }
#endif
    step_cpu<4, ym_add_blend_4<false>>(out, c, delta);
}

void ym_out_fold(ym_t &ym, int32_t delta)
{
    ym_out_t &out = ym.out;
    const int at = YM_LAST_START;
    out.acc[at] += uint32_t(delta) * YM_BLEP_ONE;
    if (at + 1 > out.hi)
        out.hi = at + 1;
}

// The samples before CPU cycle `end`, at most a mix buffer of them; the others are dropped.
int ym_out_emit(ym_t &ym, int64_t end, int32_t *dst)
{
    ym_out_t &out = ym.out;
    const int64_t TICKS = ym_cpu_hz(ym);   // ticks per output sample
    const int64_t ticks = (end - out.clock) * ym.rate - out.frac;
    const int64_t n = ticks > 0 ? (ticks + TICKS - 1) / TICKS : 0;
    const int k = int(n < MIX_BUFFER_FRAMES ? n : MIX_BUFFER_FRAMES);
    // Samples past the mix buffer are dropped; the stage holds nothing beyond its size.
    const int taken = int(n < YM_OUT_SIZE ? n : YM_OUT_SIZE);
    ym_out_samples(out.acc, taken, dst, k);
    drop_front(out, n);
    const int64_t total = int64_t(out.frac) + n * TICKS;
    out.clock += total / ym.rate;
    out.frac = uint32_t(total % ym.rate);
    update_grid(ym);
    return k;
}

}   // namespace vexa
