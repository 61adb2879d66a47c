// Shift and rotate family: ASL/ASR, LSL/LSR, ROXL/ROXR and ROL/ROR on a data register
// (immediate count 1-8 or Drx AND 63) and on one memory word by one bit.
//
// Every kind works on the operand zero-extended to 64 bits, so that a register count
// up to 63 is carried out in full without special cases for counts past the size.
#include <cstdint>

#include "cpu/internal/alu.h"
#include "cpu/internal/ea.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_shift.h"
#include "cpu/internal/timing.h"

namespace vexa {

namespace {

constexpr int KIND_AS = 0, KIND_LS = 1, KIND_ROX = 2, KIND_RO [[maybe_unused]] = 3;

// Result of one shift: the operand's new value and its X, V and C bits. N and Z are
// added from the value by the caller.
struct shift_out {
    uint32_t value;
    uint32_t xvc;
};

template <int S> constexpr uint64_t bits_mask = (uint64_t(1) << S) - 1;

// X and C both set from one bit.
inline uint32_t xc_of(uint64_t bit) { return (bit & 1) ? SR_X | SR_C : 0; }

// ASL sets V when the sign bit changes at any step: the sign bit takes, in turn, the
// top n + 1 bits of the operand (then the zeros shifted in), so V is set unless those
// are all equal.
template <int S> bool asl_overflow(uint64_t v, unsigned n)
{
    if (n >= S)
        return v != 0;
    const uint64_t top = (bits_mask<S> >> (S - 1 - n)) << (S - 1 - n);   // top n + 1 bits
    const uint64_t w = v & top;
    return w != 0 && w != top;
}

// Left shifts, zeros in; the last bit out is bit S of the shifted value.
template <int S> shift_out shift_left(uint64_t v, unsigned n, bool arith)
{
    const uint64_t r = v << n;
    const uint32_t over = arith && asl_overflow<S>(v, n) ? SR_V : 0;
    return {uint32_t(r & bits_mask<S>), xc_of(r >> S) | over};
}

// Right shifts: zeros in (LSR) or copies of the sign bit (ASR). The last bit out is
// bit n - 1 of the operand, the sign bit itself once n passes the size.
template <int S> shift_out shift_right(uint64_t v, unsigned n, bool arith)
{
    const bool sign = arith && ((v >> (S - 1)) & 1);
    const int64_t ext = int64_t(sign ? v | ~bits_mask<S> : v);   // extended to 64 bits
    const uint64_t last = uint64_t(ext >> (n - 1));
    const uint64_t r = uint64_t(ext >> n);
    return {uint32_t(r & bits_mask<S>), xc_of(last)};
}

// Rotates by n mod S; X unchanged, C is the last bit rotated out: bit 0 of the result
// after a left rotate, its top bit after a right one.
template <int S> shift_out rotate(uint64_t v, unsigned n, bool left, uint32_t x)
{
    const unsigned k = n % S;
    const unsigned by = left ? k : (S - k) % S;   // a right rotate is a left one by S - k
    const uint64_t r = ((v << by) | (v >> (S - by))) & bits_mask<S>;
    const uint64_t c = left ? r : r >> (S - 1);
    return {uint32_t(r), x | ((c & 1) ? SR_C : 0)};
}

// Rotates the S + 1 bit value X:operand by n mod (S + 1); X and C take the bit that
// ends in the X position.
template <int S> shift_out rotate_x(uint64_t v, unsigned n, bool left, uint32_t x)
{
    const uint64_t ext = (x ? uint64_t(1) << S : 0) | v;
    const unsigned k = n % (S + 1);
    const unsigned by = left ? k : (S + 1 - k) % (S + 1);
    const uint64_t r = ((ext << by) | (ext >> (S + 1 - by))) & bits_mask<S + 1>;
    return {uint32_t(r & bits_mask<S>), xc_of(r >> S)};
}

// A count of 0 leaves the operand: C cleared, except for ROXL/ROXR where C is set to
// X; X is unchanged for every kind; V = 0.
template <int KIND> shift_out shift_none(uint64_t v, uint32_t x)
{
    return {uint32_t(v), x | (KIND == KIND_ROX && x ? SR_C : 0)};
}

// One shift of kind KIND on the S-bit operand v by n (0-63).
template <int KIND, bool LEFT, int S> shift_out shift_by(korva_t &korva, uint32_t v, unsigned n)
{
    const uint32_t x = korva.sr & SR_X;
    if (n == 0)
        return shift_none<KIND>(v, x);
    if constexpr (KIND == KIND_AS || KIND == KIND_LS) {
        if constexpr (LEFT)
            return shift_left<S>(v, n, KIND == KIND_AS);
        else
            return shift_right<S>(v, n, KIND == KIND_AS);
    } else if constexpr (KIND == KIND_ROX) {
        return rotate_x<S>(v, n, LEFT, x);
    } else {
        return rotate<S>(v, n, LEFT, x);
    }
}

// Condition codes of a shift: X, V, C as computed, N and Z from the result at its
// size; bits 5-7 cleared, bits 8-15 kept.
template <int S> void shift_flags(korva_t &korva, const shift_out &o)
{
    const uint32_t nz = ((o.value >> (S - 1)) & 1 ? SR_N : 0) | (o.value == 0 ? SR_Z : 0);
    korva.sr = (korva.sr & ~0xFFu) | o.xvc | nz;
}

}   // namespace

template <int KIND, bool LEFT, int SZ, bool REGCOUNT> void op_shift_reg(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    constexpr int S = SZ * 8;
    const unsigned n = REGCOUNT ? korva.d[rx] & 63 : unsigned((rx - 1) & 7) + 1;
    charge(korva, (SZ == 4 ? 8 : 6) + 2 * n);   // 2 cycles per bit shifted
    const shift_out o = shift_by<KIND, LEFT, S>(korva, get_dn<SZ>(korva, ry), n);
    set_dn<SZ>(korva, ry, o.value);
    shift_flags<S>(korva, o);
}

template <int KIND, bool LEFT, int MODE> void op_shift_mem(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 8 + ea_time<2, MODE>);
    const uint32_t addr = ea_addr<2, MODE>(korva, ry);
    const shift_out o = shift_by<KIND, LEFT, 16>(korva, bus_get<2>(korva, addr), 1);
    bus_put<2>(korva, addr, o.value);
    shift_flags<16>(korva, o);
}

// op_shift_reg<KIND, LEFT, SZ, REGCOUNT> and op_shift_mem<KIND, LEFT, MODE> for every
// combination.
#define SHIFT_REG_SIZES(KIND, LEFT, REGCOUNT)                                                                          \
    template void op_shift_reg<KIND, LEFT, 1, REGCOUNT>(korva_t &, uint32_t);                                          \
    template void op_shift_reg<KIND, LEFT, 2, REGCOUNT>(korva_t &, uint32_t);                                          \
    template void op_shift_reg<KIND, LEFT, 4, REGCOUNT>(korva_t &, uint32_t);
#define SHIFT_REG_KIND(KIND)                                                                                           \
    SHIFT_REG_SIZES(KIND, false, false)                                                                                \
    SHIFT_REG_SIZES(KIND, false, true)                                                                                 \
    SHIFT_REG_SIZES(KIND, true, false)                                                                                 \
    SHIFT_REG_SIZES(KIND, true, true)                                                                                  \
    KORVA_INST_MODES(op_shift_mem, KIND, false)                                                                        \
    KORVA_INST_MODES(op_shift_mem, KIND, true)

SHIFT_REG_KIND(0)
SHIFT_REG_KIND(1)
SHIFT_REG_KIND(2)
SHIFT_REG_KIND(3)

}   // namespace vexa
