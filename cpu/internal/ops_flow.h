// Program-flow and system-control handlers: Bcc/BRA/BSR, DBcc, Scc, JMP, JSR, RTS, RTE,
// RTR, TRAP, TRAPV, CHK, STOP, RESET, NOP, MOVE from/to SR, MOVE to CCR, MOVE USP.
// Defined in cpu/flow.cpp (branches, calls, returns) and cpu/flow_system.cpp (traps,
// CHK, STOP, RESET, NOP, status register and USP); cpu/decode.cpp points at them.
//
// Conventions:
// - Called as handler(korva, op): the emulator and the opcode, from which it takes rx = opcode
//   bits 11-9 (op_rx) and ry = bits 2-0 (op_ry). pc is already past the opcode word.
// - ODD: opcode bit 8, the odd condition cc = 2 * rx + 1 (the test itself) when true,
//   the even one (its negation) when false: cond_holds<ODD>(rx) from cpu/alu.h.
// - MODE = addressing mode 0-7 of the operand in ry; every declared template must
//   compile for all its parameter values (MODE 0-7, DHI 0-31, BASE 0/8): the unit
//   instantiates all of them.
// - Tools (cpu/core.h, cpu/ea.h, cpu/alu.h): fetch_word()/fetch_long(), push_*/pop_*,
//   ea_addr<SZ, MODE>(ry), operand_get<SZ, MODE>(ry), bus_get/bus_put,
//   enter_exception(vector) and the VEC_* constants, KORVA_reset.
//
// Decoder map:
//   op_bcc<ODD,DHI>          line 6; DHI = displacement bits 7-3 (opcode bits 7-6 and
//                            mode), ry = bits 2-0. rx = 0 with ODD is BSR, rx = 0 without
//                            is BRA (cond_test(0) is "false", so its negation is "true")
//   op_dbcc<ODD>             line 5 op 3 (ODD false) / op 7 (ODD true), mode 1: DBcc Dry
//   op_scc<ODD,MODE>         line 5 op 3 / 7, MODE 0, 2-7
//   op_jsr<MODE>, op_jmp<MODE>   line 4 rx 7 op 2 / op 3, MODE 0-7 (target through
//                            ea_addr<4, MODE>; modes 0, 1 give the get_ea error address)
//   op_trap<BASE>            0x4E40-0x4E4F: TRAP #(BASE + ry), BASE 0 or 8
//   op_link, op_unlk         (data movement, cpu/ops_move.h)
//   op_move_to_usp           0x4E60-0x4E67: usp = Ary
//   op_move_from_usp         0x4E68-0x4E6F: Ary = usp
//   op_reset, op_nop, op_stop, op_rte, op_rts, op_trapv, op_rtr
//                            0x4E70, 71, 72, 73, 75, 76, 77 (0x4E74 is illegal)
//   op_chk<MODE>             line 4 op 6, MODE 0, 2-7: CHK <ea>.W,Drx
//   op_move_from_sr<MODE>    line 4 rx 0 op 3, MODE 0-7 (mode 1 writes at the get_ea
//                            error address)
//   op_move_to_ccr<MODE>     line 4 rx 2 op 3, MODE 0-7
//   op_move_to_sr<MODE>      line 4 rx 3 op 3, MODE 0-7
#pragma once

namespace vexa {

template <bool ODD, int DHI> void op_bcc(korva_t &korva, uint32_t op);
template <bool ODD> void op_dbcc(korva_t &korva, uint32_t op);
template <bool ODD, int MODE> void op_scc(korva_t &korva, uint32_t op);
template <int MODE> void op_jsr(korva_t &korva, uint32_t op);
template <int MODE> void op_jmp(korva_t &korva, uint32_t op);

void op_rts(korva_t &korva, uint32_t op);
void op_rte(korva_t &korva, uint32_t op);
void op_rtr(korva_t &korva, uint32_t op);
template <int BASE> void op_trap(korva_t &korva, uint32_t op);
void op_trapv(korva_t &korva, uint32_t op);
template <int MODE> void op_chk(korva_t &korva, uint32_t op);
void op_stop(korva_t &korva, uint32_t op);
void op_reset(korva_t &korva, uint32_t op);
void op_nop(korva_t &korva, uint32_t op);

template <int MODE> void op_move_from_sr(korva_t &korva, uint32_t op);
template <int MODE> void op_move_to_ccr(korva_t &korva, uint32_t op);
template <int MODE> void op_move_to_sr(korva_t &korva, uint32_t op);
void op_move_to_usp(korva_t &korva, uint32_t op);
void op_move_from_usp(korva_t &korva, uint32_t op);

}   // namespace vexa
