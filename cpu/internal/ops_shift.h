// Shift and rotate handlers of line 0xE: ASL/ASR, LSL/LSR, ROXL/ROXR, ROL/ROR on a data
// register (immediate or register count) and on one memory word. Defined in
// cpu/shift*.cpp; cpu/decode.cpp points at them.
//
// Conventions:
// - Called as handler(korva, op): the emulator and the opcode, from which it takes rx = opcode
//   bits 11-9 (op_rx) and ry = bits 2-0 (op_ry).
// - KIND: 0 AS, 1 LS, 2 ROX, 3 RO (opcode mode bits 1-0 in the register forms,
//   rx AND 3 in the memory forms). LEFT: opcode bit 8. SZ: 1, 2, 4 bytes.
//   Every declared template must compile for all KIND 0-3, LEFT, SZ 1/2/4, REGCOUNT
//   and MODE 0-7: the unit instantiates all of them.
// - Tools (cpu/core.h, cpu/ea.h, cpu/alu.h): get_dn<SZ>/set_dn<SZ>, align<SZ>/unalign<SZ>
//   if wanted, nz_of(aligned result), the SR_* bits; ea_addr<2, MODE>(ry) with
//   bus_get<2>/bus_put<2> for the memory word.
//
// Decoder map:
//   op_shift_reg<KIND,LEFT,SZ,REGCOUNT>   line 0xE op 0-2 (right, SZ 1/2/4) and op 4-6
//        (left): operand Dry; REGCOUNT false: count = rx, 0 meaning 8; REGCOUNT true:
//        count = Drx AND 63. ASL sets V when the sign bit changes during the shift,
//        LSL never does.
//   op_shift_mem<KIND,LEFT,MODE>          line 0xE op 3 (right) / op 7 (left), kind =
//        rx AND 3 (rx 4-7 act like 0-3, chosen by the decoder); one bit on the word at
//        ea_addr<2, MODE>(ry). MODE 0 and 1 meet the get_ea error through ea_addr.
//
// Count 0 (register count only): the operand is unchanged, V = 0, X unchanged, C = 0
// (C = X for ROXL and ROXR); N and Z from the operand.
#pragma once

namespace vexa {

template <int KIND, bool LEFT, int SZ, bool REGCOUNT> void op_shift_reg(korva_t &korva, uint32_t op);
template <int KIND, bool LEFT, int MODE> void op_shift_mem(korva_t &korva, uint32_t op);

}   // namespace vexa
