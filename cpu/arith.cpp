// Addition, subtraction and negation: ADD, ADDA, ADDI, ADDQ, ADDX, SUB, SUBA, SUBI,
// SUBQ, SUBX, NEG, NEGX. Each pair is one generic form with the operation as a
// parameter; flags come from alu_add / alu_sub on operands aligned to bit 31.
#include "cpu/internal/arith_dest.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_arith.h"
#include "cpu/internal/timing.h"

namespace vexa {

namespace {

// d + s + x or d - s - x at size SZ, x aligned like the operands (x_aligned<SZ>).
template <bool SUB, int SZ> inline uint32_t addsub(korva_t &korva, uint32_t d, uint32_t s, uint32_t x)
{
    if constexpr (SUB)
        return unalign<SZ>(alu_sub(korva, align<SZ>(d), align<SZ>(s), x));
    else
        return unalign<SZ>(alu_add(korva, align<SZ>(s), align<SZ>(d), x));
}

// Drx + s or Drx - s into Drx.
template <bool SUB, int SZ> [[gnu::always_inline]] inline void addsub_to_dn(korva_t &korva, uint32_t s, unsigned rx)
{
    set_dn<SZ>(korva, rx, addsub<SUB, SZ>(korva, get_dn<SZ>(korva, rx), s, 0));
}

// <ea>,Drx: An is accepted as a source at every size.
template <bool SUB, int SZ, int MODE> inline void ea_to_dn(korva_t &korva, unsigned rx, unsigned ry)
{
    charge(korva, ea_to_dn_time<SZ, MODE>);
    long_imm_extra<SZ, MODE>(korva, ry);
    operand_then<SZ, MODE, addsub_to_dn<SUB, SZ>>(korva, ry, rx);
}

// Drx,<ea>: a memory destination, read and written back at one address.
template <bool SUB, int SZ, int MODE> inline void dn_to_ea(korva_t &korva, unsigned rx, unsigned ry)
{
    charge(korva, dn_to_ea_time<SZ, MODE>);
    const uint32_t s = get_dn<SZ>(korva, rx);
    dest_update<SZ, MODE>(korva, ry, [&korva, s](uint32_t d) { return addsub<SUB, SZ>(korva, d, s, 0); });
}

// <ea>,Arx over 32 bits, a word source sign-extended; flags unchanged.
// Word 8, long 6 (8 for register or immediate), plus the address time.
template <bool SUB, int SZ, int MODE> inline void ea_to_an(korva_t &korva, unsigned rx, unsigned ry)
{
    if constexpr (SZ == 4)
        charge(korva, ea_to_dn_time<4, MODE>);
    else
        charge(korva, 8 + ea_time<SZ, MODE>);
    long_imm_extra<SZ, MODE>(korva, ry);
    const uint32_t s = sext<SZ>(operand_get<SZ, MODE>(korva, ry));
    korva.a[rx] = SUB ? korva.a[rx] - s : korva.a[rx] + s;
}

// #imm,<ea>: the immediate is taken before the destination's extension words.
template <bool SUB, int SZ, int MODE> inline void imm_to_ea(korva_t &korva, unsigned ry)
{
    charge(korva, imm_to_ea_time<SZ, MODE>);
    const uint32_t s = fetch_imm<SZ>(korva);
    dest_update<SZ, MODE>(korva, ry, [&korva, s](uint32_t d) { return addsub<SUB, SZ>(korva, d, s, 0); });
}

// #q,<ea> with q = 1-8 from rx (0 meaning 8); to An over 32 bits without flags.
template <bool SUB, int SZ, int MODE> inline void quick(korva_t &korva, unsigned rx, unsigned ry)
{
    const uint32_t q = rx ? uint32_t(rx) : 8u;
    // Dn 4 / 8, An 8, memory 8 / 12 plus the address time.
    charge(korva, MODE == 1 ? 8 : MODE == 0 ? (SZ == 4 ? 8 : 4) : (SZ == 4 ? 12 : 8) + ea_time<SZ, MODE>);
    if constexpr (MODE == 1) {
        korva.a[ry] = SUB ? korva.a[ry] - q : korva.a[ry] + q;
    } else {
        dest_update<SZ, MODE>(korva, ry, [&korva, q](uint32_t d) { return addsub<SUB, SZ>(korva, d, q, 0); });
    }
}

// ADDX / SUBX Dry,Drx.
template <bool SUB, int SZ> inline void extend_reg(korva_t &korva, unsigned rx, unsigned ry)
{
    charge(korva, SZ == 4 ? 8 : 4);
    const uint32_t old_sr = korva.sr;
    const uint32_t r = addsub<SUB, SZ>(korva, get_dn<SZ>(korva, rx), get_dn<SZ>(korva, ry), x_aligned<SZ>(korva));
    set_dn<SZ>(korva, rx, r);
    z_sticky(korva, old_sr, r);
}

// ADDX / SUBX -(Ary),-(Arx): the ordinary predecrement of Ary and then of Arx (a byte
// moves A7 by 2); the source is read first; the result goes to the destination.
template <bool SUB, int SZ> inline void extend_mem(korva_t &korva, unsigned rx, unsigned ry)
{
    charge(korva, SZ == 4 ? 30 : 18);
    const uint32_t old_sr = korva.sr;
    const uint32_t s = bus_get<SZ>(korva, ea_addr<SZ, 4>(korva, ry));
    const uint32_t addr = ea_addr<SZ, 4>(korva, rx);
    const uint32_t r = addsub<SUB, SZ>(korva, bus_get<SZ>(korva, addr), s, x_aligned<SZ>(korva));
    bus_put<SZ>(korva, addr, r);
    z_sticky(korva, old_sr, r);
}

// NEG and NEGX (0 - d - x).
template <bool WITH_X, int SZ, int MODE> inline void negate(korva_t &korva, unsigned ry)
{
    charge(korva, unary_time<SZ, MODE>);
    const uint32_t old_sr = korva.sr;
    const uint32_t x = WITH_X ? x_aligned<SZ>(korva) : 0;
    uint32_t r = 0;
    dest_update<SZ, MODE>(korva, ry, [&](uint32_t d) { return r = addsub<true, SZ>(korva, 0, d, x); });
    if constexpr (WITH_X)
        z_sticky(korva, old_sr, r);
}

}   // namespace

template <int SZ, int MODE> void op_add_ea_dn(korva_t &korva, uint32_t op)
{
    ea_to_dn<false, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ, int MODE> void op_add_dn_ea(korva_t &korva, uint32_t op)
{
    dn_to_ea<false, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ, int MODE> void op_adda(korva_t &korva, uint32_t op)
{
    ea_to_an<false, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ> void op_addx_reg(korva_t &korva, uint32_t op) { extend_reg<false, SZ>(korva, op_rx(op), op_ry(op)); }
template <int SZ> void op_addx_mem(korva_t &korva, uint32_t op) { extend_mem<false, SZ>(korva, op_rx(op), op_ry(op)); }
template <int SZ, int MODE> void op_addi(korva_t &korva, uint32_t op) { imm_to_ea<false, SZ, MODE>(korva, op_ry(op)); }
template <int SZ, int MODE> void op_addq(korva_t &korva, uint32_t op)
{
    quick<false, SZ, MODE>(korva, op_rx(op), op_ry(op));
}

template <int SZ, int MODE> void op_sub_ea_dn(korva_t &korva, uint32_t op)
{
    ea_to_dn<true, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ, int MODE> void op_sub_dn_ea(korva_t &korva, uint32_t op)
{
    dn_to_ea<true, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ, int MODE> void op_suba(korva_t &korva, uint32_t op)
{
    ea_to_an<true, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ> void op_subx_reg(korva_t &korva, uint32_t op) { extend_reg<true, SZ>(korva, op_rx(op), op_ry(op)); }
template <int SZ> void op_subx_mem(korva_t &korva, uint32_t op) { extend_mem<true, SZ>(korva, op_rx(op), op_ry(op)); }
template <int SZ, int MODE> void op_subi(korva_t &korva, uint32_t op) { imm_to_ea<true, SZ, MODE>(korva, op_ry(op)); }
template <int SZ, int MODE> void op_subq(korva_t &korva, uint32_t op)
{
    quick<true, SZ, MODE>(korva, op_rx(op), op_ry(op));
}

template <int SZ, int MODE> void op_neg(korva_t &korva, uint32_t op) { negate<false, SZ, MODE>(korva, op_ry(op)); }
template <int SZ, int MODE> void op_negx(korva_t &korva, uint32_t op) { negate<true, SZ, MODE>(korva, op_ry(op)); }

KORVA_INST_BWL_MODES(op_add_ea_dn)
KORVA_INST_BWL_MODES(op_add_dn_ea)
KORVA_INST_WL_MODES(op_adda)
KORVA_INST_BWL(op_addx_reg)
KORVA_INST_BWL(op_addx_mem)
KORVA_INST_BWL_MODES(op_addi)
KORVA_INST_BWL_MODES(op_addq)
KORVA_INST_BWL_MODES(op_sub_ea_dn)
KORVA_INST_BWL_MODES(op_sub_dn_ea)
KORVA_INST_WL_MODES(op_suba)
KORVA_INST_BWL(op_subx_reg)
KORVA_INST_BWL(op_subx_mem)
KORVA_INST_BWL_MODES(op_subi)
KORVA_INST_BWL_MODES(op_subq)
KORVA_INST_BWL_MODES(op_neg)
KORVA_INST_BWL_MODES(op_negx)

}   // namespace vexa
