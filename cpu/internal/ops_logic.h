// Logic, test and bit handlers: AND, OR, EOR, NOT, ANDI/ORI/EORI (also to CCR and SR),
// TST, TAS, BTST, BCHG, BCLR, BSET. Defined in cpu/logic*.cpp; cpu/decode.cpp points
// at them.
//
// Conventions for every handler here:
// - Called as handler(korva, op): the emulator and the opcode, from which it takes rx = opcode
//   bits 11-9 (op_rx) and ry = bits 2-0 (op_ry).
// - SZ = operand size in bytes (1, 2, 4); MODE = addressing mode 0-7 of the operand
//   in ry, fixed at build time. Every declared template must compile for SZ 1, 2, 4
//   and MODE 0-7 (KIND 0-3): the unit instantiates all of them with
//   cpu/instantiate.h, even those the decoder never reaches.
// - Tools (cpu/core.h, cpu/ea.h, cpu/alu.h): operand_get<SZ, MODE>(ry) reads a source;
//   ea_addr<SZ, MODE>(ry) gives a memory operand's address (compute once; read,
//   combine, write back with bus_get<SZ>/bus_put<SZ>); get_dn<SZ>/set_dn<SZ>;
//   fetch_word()/fetch_long() for immediates (taken before the destination address).
// - Flags: alu_and / alu_or / alu_eor on values aligned to bit 31 (align<SZ>); NOT is
//   an exclusive or with all ones at the size (alu_not of an aligned byte or word
//   would set the bits below it and never give Z); alu_flags_logic(align<SZ>(v)) for
//   TST/TAS. Bit operations touch Z only.
//
// Decoder map:
//   op_and_ea_dn<SZ,MODE>  line 0xC op 0-2, MODE 0, 2-7: AND <ea>,Drx
//   op_and_dn_ea<SZ,MODE>  line 0xC op 4-6, MODE 2-7: AND Drx,<ea>; also
//                          op_and_dn_ea<4, 0> for line 0xC op 6 mode 0 (AND.L Drx,Dry,
//                          result in Dry)
//   op_or_ea_dn<SZ,MODE>   line 8 op 0-2, MODE 0, 2-7: OR <ea>,Drx
//   op_or_dn_ea<SZ,MODE>   line 8 op 4-6, MODE 2-7: OR Drx,<ea>; also op_or_dn_ea<2, 0>
//                          and <4, 0> (line 8 op 5/6 mode 0: OR Drx,Dry, result in Dry)
//   op_eor_dn_ea<SZ,MODE>  line 0xB op 4-6, MODE 0 (EOR Drx,Dry) and 2-7
//   op_not<SZ,MODE>        line 4 rx 3 op 0-2; MODE 0, 2-7 (mode 1 is sent to MODE 0:
//                          both act on Dry)
//   op_ori<SZ,MODE>, op_andi<SZ,MODE>, op_eori<SZ,MODE>
//                          line 0 rx 0 / 1 / 5, op 0-2, MODE 0, 2-7. For SZ 1 and 2 the
//                          decoder sends mode 7 register 4 to the CCR/SR forms below,
//                          so MODE 7 arrives here with ry 0-3 (and ry 4 for SZ 4, an
//                          immediate address in the instruction stream)
//   op_ori_ccr, op_andi_ccr, op_eori_ccr   0x003C, 0x023C, 0x0A3C (immediate word)
//   op_ori_sr, op_andi_sr, op_eori_sr      0x007C, 0x027C, 0x0A7C
//   op_tst<SZ,MODE>        line 4 rx 5 op 0-2; MODE 0, 2-7 (mode 1 sent to MODE 0)
//   op_tas<MODE>           line 4 rx 5 op 3; MODE 0, 2-7 (mode 1 sent to MODE 0); the
//                          decoder sends mode 7 registers 2-7 (0x4AFA-0x4AFF) to the
//                          illegal instruction, so MODE 7 arrives with ry 0 or 1
//   op_bit_imm<KIND,MODE>  line 0 rx 4, op = KIND (0 BTST, 1 BCHG, 2 BCLR, 3 BSET),
//                          MODE 0-7: bit number = fetch_word() before the operand's own
//                          extension words; mode 1 goes through ea_addr (get_ea error)
//   op_bit_reg<KIND,MODE>  line 0 op 4-7 (KIND = op - 4), MODE 0, 2-7: bit number in
//                          Drx (mode 1 of these opcodes is MOVEP)
//
// Units: cpu/logic.cpp (AND, OR, EOR, NOT, immediates, CCR/SR), cpu/logic_test.cpp
// (TST, TAS), cpu/logic_bit.cpp (bit operations).
#pragma once

namespace vexa {

template <int SZ, int MODE> void op_and_ea_dn(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_and_dn_ea(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_or_ea_dn(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_or_dn_ea(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_eor_dn_ea(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_not(korva_t &korva, uint32_t op);

template <int SZ, int MODE> void op_ori(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_andi(korva_t &korva, uint32_t op);
template <int SZ, int MODE> void op_eori(korva_t &korva, uint32_t op);
void op_ori_ccr(korva_t &korva, uint32_t op);
void op_andi_ccr(korva_t &korva, uint32_t op);
void op_eori_ccr(korva_t &korva, uint32_t op);
void op_ori_sr(korva_t &korva, uint32_t op);
void op_andi_sr(korva_t &korva, uint32_t op);
void op_eori_sr(korva_t &korva, uint32_t op);

template <int SZ, int MODE> void op_tst(korva_t &korva, uint32_t op);
template <int MODE> void op_tas(korva_t &korva, uint32_t op);

template <int KIND, int MODE> void op_bit_imm(korva_t &korva, uint32_t op);
template <int KIND, int MODE> void op_bit_reg(korva_t &korva, uint32_t op);

}   // namespace vexa
