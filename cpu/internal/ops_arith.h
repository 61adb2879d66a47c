// Integer-arithmetic handlers: ADD, ADDA, ADDI, ADDQ, ADDX, SUB, SUBA, SUBI, SUBQ,
// SUBX, CMP, CMPA, CMPI, CMPM, NEG, NEGX, MULU, MULS, DIVU, DIVS and the decimal
// encodings ABCD, SBCD, NBCD. Defined in cpu/arith*.cpp; cpu/decode.cpp points at them.
//
// Conventions for every handler here:
// - Called as handler(korva, op): the emulator and the opcode, from which it takes rx = opcode
//   bits 11-9 (op_rx) and ry = bits 2-0 (op_ry).
// - SZ = operand size in bytes (1, 2, 4); MODE = addressing mode 0-7 of the operand
//   in ry, fixed at build time. Every declared template must compile for SZ 1, 2, 4
//   (or 2, 4 where stated) and MODE 0-7: the unit instantiates all of them with
//   cpu/instantiate.h, even those the decoder never reaches.
// - Tools (cpu/core.h, cpu/ea.h, cpu/alu.h): operand_get<SZ, MODE>(ry) reads a source
//   (mode 0 Dn, mode 1 An's low bytes, else a bus read at ea_addr); ea_addr<SZ, MODE>(ry)
//   gives a memory operand's address (compute it once; read, compute, write back with
//   bus_get<SZ>/bus_put<SZ>); get_dn<SZ>/set_dn<SZ> read/merge the low bytes of a data
//   register; sext<SZ> sign-extends; fetch_word()/fetch_long() take immediates.
// - Flags come only from alu_add / alu_sub / alu_mulu / alu_muls / alu_divu / alu_divs
//   on operands aligned to bit 31 (align<SZ>, result back with unalign<SZ>); the
//   extend input of ADDX, SUBX, NEGX is x_aligned<SZ>(). Subtraction operand order is
//   always (destination, source). CMP* keep X (cmp_flags in cpu/arith_dest.h).
// - ADDX, SUBX, NEGX and the decimal instructions clear Z for a non-zero result and
//   leave it unchanged for a zero one (z_sticky), so chains test the whole number.
//
// Decoder map (which opcodes reach which handler):
//   op_add_ea_dn<SZ,MODE>  line 0xD op 0-2: ADD <ea>,Drx; MODE 0-7 (An accepted at every size)
//   op_add_dn_ea<SZ,MODE>  line 0xD op 4-6 modes 2-7: ADD Drx,<ea>
//   op_adda<SZ,MODE>       line 0xD op 3 (SZ 2) / op 7 (SZ 4): ADDA <ea>,Arx, word
//                          sign-extended, flags unchanged. SZ 2, 4 only.
//   op_addx_reg<SZ>        line 0xD op 4-6 mode 0: ADDX Dry,Drx
//   op_addx_mem<SZ>        line 0xD op 4-6 mode 1: ADDX -(Ary),-(Arx) (Ary then Arx
//                          decremented by SZ, a byte moving A7 by 2; result at Arx)
//   op_addi<SZ,MODE>       line 0 rx 3 op 0-2, MODE 0, 2-7: immediate fetched first
//                          (fetch_word: byte = low 8 bits; fetch_long), then the ea
//   op_addq<SZ,MODE>       line 5 op 0-2, MODE 0-7 (mode 1 only for SZ 2, 4): q = rx,
//                          0 meaning 8; MODE 1: An += q over 32 bits, flags unchanged
//   op_sub_ea_dn, op_sub_dn_ea, op_suba, op_subx_reg, op_subx_mem, op_subi, op_subq:
//                          the same on line 9 (SUBI: line 0 rx 2; SUBQ: line 5 op 4-6)
//   op_cmp<SZ,MODE>        line 0xB op 0-2: CMP <ea>,Drx, An accepted
//   op_cmpa<SZ,MODE>       line 0xB op 3 (SZ 2) / 7 (SZ 4): CMPA over 32 bits, word
//                          sign-extended. SZ 2, 4 only.
//   op_cmpi<SZ,MODE>       line 0 rx 6 op 0-2, MODE 0, 2-7
//   op_cmpm<SZ>            line 0xB op 4-6 mode 1: CMPM (Ary)+,(Arx)+ (source first;
//                          byte steps of A7 are 2, see ea_addr<1, 3>)
//   op_neg<SZ,MODE>        line 4 rx 2 op 0-2; MODE 0, 2-7 (the decoder sends mode 1
//                          to MODE 0: both act on Dry)
//   op_negx<SZ,MODE>       line 4 rx 0 op 0-2; MODE as op_neg
//   op_mulu<MODE>, op_muls<MODE>   line 0xC op 3 / op 7, MODE 0-7 (An's low word)
//   op_divu<MODE>, op_divs<MODE>   line 8 op 3 / op 7, MODE 0-7; Drx = alu_divu(s, Drx)
//                          (the divisor word is taken before alu_div* so that a zero
//                          divisor pushes the address after the whole instruction)
//   op_abcd_reg / op_abcd_mem      line 0xC op 4 mode 0 / 1: packed decimal d + s + X
//   op_sbcd_reg / op_sbcd_mem      line 8 op 4 mode 0 / 1: packed decimal d - s - X
//                          (memory form: -(Ary),-(Arx), A7 steps by 2)
//   op_nbcd<MODE>          line 4 rx 4 op 0; MODE 0, 2-7 (mode 1 sent to MODE 0):
//                          0 - d - X, a memory byte written back
//
// Units: cpu/arith.cpp (add, subtract, negate), cpu/arith_cmp.cpp, cpu/arith_muldiv.cpp,
// cpu/arith_bcd.cpp.
#pragma once

namespace vexa {

template <int SZ, int MODE> void op_add_ea_dn(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_add_dn_ea(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_adda(korva_t &korva, uint32_t op);
template <int SZ> void op_addx_reg(korva_t &korva, uint32_t op);
template <int SZ> void op_addx_mem(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_addi(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_addq(korva_t &korva, uint32_t op);

template <int SZ, int MODE> void op_sub_ea_dn(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_sub_dn_ea(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_suba(korva_t &korva, uint32_t op);
template <int SZ> void op_subx_reg(korva_t &korva, uint32_t op);
template <int SZ> void op_subx_mem(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_subi(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_subq(korva_t &korva, uint32_t op);

template <int SZ, int MODE> void op_cmp(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_cmpa(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_cmpi(korva_t &korva, uint32_t op);
template <int SZ> void op_cmpm(korva_t &korva, uint32_t op);

template <int SZ, int MODE> void op_neg(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_negx(korva_t &korva, uint32_t op);

template <int MODE> void op_mulu(korva_t &korva, uint32_t op);
template <int MODE> void op_muls(korva_t &korva, uint32_t op);
template <int MODE> void op_divu(korva_t &korva, uint32_t op);
template <int MODE> void op_divs(korva_t &korva, uint32_t op);

void op_abcd_reg(korva_t &korva, uint32_t op);
void op_abcd_mem(korva_t &korva, uint32_t op);
void op_sbcd_reg(korva_t &korva, uint32_t op);
void op_sbcd_mem(korva_t &korva, uint32_t op);
template <int MODE> void op_nbcd(korva_t &korva, uint32_t op);

}   // namespace vexa
