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
template <bool SUB, int SZ> inline uint32_t addsub(uint32_t d, uint32_t s, uint32_t x)
{
    if constexpr (SUB)
        return unalign<SZ>(alu_sub(align<SZ>(d), align<SZ>(s), x));
    else
        return unalign<SZ>(alu_add(align<SZ>(s), align<SZ>(d), x));
}

// <ea>,Drx: An is accepted as a source at every size.
template <bool SUB, int SZ, int MODE> inline void ea_to_dn(int rx, int ry)
{
    charge(ea_to_dn_time<SZ, MODE>);
    long_imm_extra<SZ, MODE>(ry);
    const uint32_t s = operand_get<SZ, MODE>(ry);
    set_dn<SZ>(rx, addsub<SUB, SZ>(get_dn<SZ>(rx), s, 0));
}

// Drx,<ea>: a memory destination, read and written back at one address.
template <bool SUB, int SZ, int MODE> inline void dn_to_ea(int rx, int ry)
{
    charge(dn_to_ea_time<SZ, MODE>);
    const uint32_t s = get_dn<SZ>(rx);
    dest_update<SZ, MODE>(ry, [s](uint32_t d) { return addsub<SUB, SZ>(d, s, 0); });
}

// <ea>,Arx over 32 bits, a word source sign-extended; flags unchanged.
// Word 8, long 6 (8 for register or immediate), plus the address time.
template <bool SUB, int SZ, int MODE> inline void ea_to_an(int rx, int ry)
{
    if constexpr (SZ == 4)
        charge(ea_to_dn_time<4, MODE>);
    else
        charge(8 + ea_time<SZ, MODE>);
    long_imm_extra<SZ, MODE>(ry);
    const uint32_t s = sext<SZ>(operand_get<SZ, MODE>(ry));
    korva.a[rx] = SUB ? korva.a[rx] - s : korva.a[rx] + s;
}

// #imm,<ea>: the immediate is taken before the destination's extension words.
template <bool SUB, int SZ, int MODE> inline void imm_to_ea(int ry)
{
    charge(imm_to_ea_time<SZ, MODE>);
    const uint32_t s = fetch_imm<SZ>();
    dest_update<SZ, MODE>(ry, [s](uint32_t d) { return addsub<SUB, SZ>(d, s, 0); });
}

// #q,<ea> with q = 1-8 from rx (0 meaning 8); to An over 32 bits without flags.
template <bool SUB, int SZ, int MODE> inline void quick(int rx, int ry)
{
    const uint32_t q = rx ? uint32_t(rx) : 8u;
    // Dn 4 / 8, An 8, memory 8 / 12 plus the address time.
    charge(MODE == 1 ? 8 : MODE == 0 ? (SZ == 4 ? 8 : 4) : (SZ == 4 ? 12 : 8) + ea_time<SZ, MODE>);
    if constexpr (MODE == 1) {
        korva.a[ry] = SUB ? korva.a[ry] - q : korva.a[ry] + q;
    } else {
        dest_update<SZ, MODE>(ry, [q](uint32_t d) { return addsub<SUB, SZ>(d, q, 0); });
    }
}

// ADDX / SUBX Dry,Drx.
template <bool SUB, int SZ> inline void extend_reg(int rx, int ry)
{
    charge(SZ == 4 ? 8 : 4);
    const uint32_t old_sr = korva.sr;
    const uint32_t r = addsub<SUB, SZ>(get_dn<SZ>(rx), get_dn<SZ>(ry), x_aligned<SZ>());
    set_dn<SZ>(rx, r);
    z_sticky(old_sr, r);
}

// ADDX / SUBX -(Ary),-(Arx): the ordinary predecrement of Ary and then of Arx (a byte
// moves A7 by 2); the source is read first; the result goes to the destination.
template <bool SUB, int SZ> inline void extend_mem(int rx, int ry)
{
    charge(SZ == 4 ? 30 : 18);
    const uint32_t old_sr = korva.sr;
    const uint32_t s = bus_get<SZ>(ea_addr<SZ, 4>(ry));
    const uint32_t addr = ea_addr<SZ, 4>(rx);
    const uint32_t r = addsub<SUB, SZ>(bus_get<SZ>(addr), s, x_aligned<SZ>());
    bus_put<SZ>(addr, r);
    z_sticky(old_sr, r);
}

// NEG and NEGX (0 - d - x).
template <bool WITH_X, int SZ, int MODE> inline void negate(int ry)
{
    charge(unary_time<SZ, MODE>);
    const uint32_t old_sr = korva.sr;
    const uint32_t x = WITH_X ? x_aligned<SZ>() : 0;
    uint32_t r = 0;
    dest_update<SZ, MODE>(ry, [&](uint32_t d) { return r = addsub<true, SZ>(0, d, x); });
    if constexpr (WITH_X)
        z_sticky(old_sr, r);
}

}   // namespace

template <int SZ, int MODE> void op_add_ea_dn(int rx, int ry) { ea_to_dn<false, SZ, MODE>(rx, ry); }
template <int SZ, int MODE> void op_add_dn_ea(int rx, int ry) { dn_to_ea<false, SZ, MODE>(rx, ry); }
template <int SZ, int MODE> void op_adda(int rx, int ry) { ea_to_an<false, SZ, MODE>(rx, ry); }
template <int SZ> void op_addx_reg(int rx, int ry) { extend_reg<false, SZ>(rx, ry); }
template <int SZ> void op_addx_mem(int rx, int ry) { extend_mem<false, SZ>(rx, ry); }
template <int SZ, int MODE> void op_addi(int, int ry) { imm_to_ea<false, SZ, MODE>(ry); }
template <int SZ, int MODE> void op_addq(int rx, int ry) { quick<false, SZ, MODE>(rx, ry); }

template <int SZ, int MODE> void op_sub_ea_dn(int rx, int ry) { ea_to_dn<true, SZ, MODE>(rx, ry); }
template <int SZ, int MODE> void op_sub_dn_ea(int rx, int ry) { dn_to_ea<true, SZ, MODE>(rx, ry); }
template <int SZ, int MODE> void op_suba(int rx, int ry) { ea_to_an<true, SZ, MODE>(rx, ry); }
template <int SZ> void op_subx_reg(int rx, int ry) { extend_reg<true, SZ>(rx, ry); }
template <int SZ> void op_subx_mem(int rx, int ry) { extend_mem<true, SZ>(rx, ry); }
template <int SZ, int MODE> void op_subi(int, int ry) { imm_to_ea<true, SZ, MODE>(ry); }
template <int SZ, int MODE> void op_subq(int rx, int ry) { quick<true, SZ, MODE>(rx, ry); }

template <int SZ, int MODE> void op_neg(int, int ry) { negate<false, SZ, MODE>(ry); }
template <int SZ, int MODE> void op_negx(int, int ry) { negate<true, SZ, MODE>(ry); }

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
