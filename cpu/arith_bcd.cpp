// Packed decimal arithmetic on bytes of two digits: ABCD, SBCD, NBCD.
//
// The binary sum or difference is corrected digit by digit: a digit that carried or
// borrowed out of its four bits, or (for addition) came out above 9, is moved back
// into decimal range by 6. X and C are the decimal carry or borrow out of the byte;
// a non-zero result clears Z and a zero result leaves it as it was, so that a chain
// over several bytes tests the whole number. N and V, which the processor manual
// leaves undefined, are the result's top bit and whether the correction turned that
// bit on (addition) or off (subtraction).
#include "cpu/internal/arith_dest.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_arith.h"
#include "cpu/internal/timing.h"

namespace vexa {

namespace {

struct bcd_out {
    uint32_t value;   // result byte
    uint32_t flags;   // X, N, V, C
};

// Bits 3 and 7 of a carry or borrow vector: the digit boundaries.
constexpr uint32_t DIGIT_TOPS = 0x88;

// 0x06 for a low digit to correct, 0x60 for a high one, from their marks at bits 3, 7.
inline uint32_t correction(uint32_t marks) { return marks - (marks >> 2); }

inline uint32_t bcd_flags(uint32_t carry, uint32_t v, uint32_t res)
{
    return (carry ? SR_X | SR_C : 0) | (v ? SR_V : 0) | (res & 0x80 ? SR_N : 0);
}

// d + s + x.
bcd_out bcd_add(uint32_t s, uint32_t d, uint32_t x)
{
    const uint32_t bin = s + d + x;
    const uint32_t carries = ((s & d) | (~bin & (s | d))) & DIGIT_TOPS;
    const uint32_t over_nine = (((bin + 0x66) ^ bin) & 0x110) >> 1;   // digit above 9
    const uint32_t res = bin + correction(carries | over_nine);
    const uint32_t carry = (carries | (bin & ~res)) & 0x80;
    return {res & 0xFF, bcd_flags(carry, ~bin & res & 0x80, res)};
}

// d - s - x.
bcd_out bcd_sub(uint32_t s, uint32_t d, uint32_t x)
{
    const uint32_t bin = d - s - x;
    const uint32_t borrows = ((~d & s) | (bin & ~d) | (bin & s)) & DIGIT_TOPS;
    const uint32_t res = bin - correction(borrows);
    const uint32_t borrow = (borrows | (~bin & res)) & 0x80;
    return {res & 0xFF, bcd_flags(borrow, bin & ~res & 0x80, res)};
}

inline uint32_t extend_bit(korva_t &korva) { return (korva.sr >> 4) & 1; }

// Stores the flags of r and returns its byte.
inline uint32_t bcd_commit(korva_t &korva, bcd_out r)
{
    const uint32_t z = r.value ? SR_Z : 0;   // only a non-zero result touches Z
    korva.sr = (korva.sr & ~(SR_X | SR_N | SR_V | SR_C | z)) | r.flags;
    return r.value;
}

using bcd_fn_t = bcd_out (*)(uint32_t s, uint32_t d, uint32_t x);

template <bcd_fn_t OP> inline void bcd_reg(korva_t &korva, unsigned rx, unsigned ry)
{
    charge(korva, 6);
    set_dn<1>(korva, rx, bcd_commit(korva, OP(get_dn<1>(korva, ry), get_dn<1>(korva, rx), extend_bit(korva))));
}

// -(Ary),-(Arx): both step down by one byte (A7 by two, like every byte -(A7)); the
// source is read first and the result written at the destination.
template <bcd_fn_t OP> inline void bcd_mem(korva_t &korva, unsigned rx, unsigned ry)
{
    charge(korva, 18);
    const uint32_t s = bus_get<1>(korva, ea_addr<1, 4>(korva, ry));
    const uint32_t addr = ea_addr<1, 4>(korva, rx);
    bus_put<1>(korva, addr, bcd_commit(korva, OP(s, bus_get<1>(korva, addr), extend_bit(korva))));
}

}   // namespace

void op_abcd_reg(korva_t &korva, uint32_t op) { bcd_reg<bcd_add>(korva, op_rx(op), op_ry(op)); }
void op_abcd_mem(korva_t &korva, uint32_t op) { bcd_mem<bcd_add>(korva, op_rx(op), op_ry(op)); }
void op_sbcd_reg(korva_t &korva, uint32_t op) { bcd_reg<bcd_sub>(korva, op_rx(op), op_ry(op)); }
void op_sbcd_mem(korva_t &korva, uint32_t op) { bcd_mem<bcd_sub>(korva, op_rx(op), op_ry(op)); }

// 0 - d - x; a memory byte is written back.
template <int MODE> void op_nbcd(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, MODE == 0 ? 6 : 8 + ea_time<1, MODE>);
    dest_update<1, MODE>(korva, ry,
                         [&korva](uint32_t d) { return bcd_commit(korva, bcd_sub(d, 0, extend_bit(korva))); });
}

KORVA_INST_MODE_ONLY(op_nbcd)

}   // namespace vexa
