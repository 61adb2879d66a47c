// Data-movement handlers: MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, EXT,
// CLR, LINK, UNLK. Defined in cpu/move*.cpp; the decoder (cpu/decode.cpp) points at them.
//
// Every handler is called with the emulator and the opcode, from which it takes rx (bits 11-9,
// op_rx) and ry (bits 2-0, op_ry).
// SZ is the operand size in bytes (1, 2, 4); MODE, SMODE and DMODE are addressing
// modes 0-7 (the register comes at run time).
#pragma once

namespace vexa {

// MOVE.<SZ> <SMODE, ry>, <DMODE, rx>; DMODE 0 or 2-7. Source extension words first.
template <int SZ, int DMODE, int SMODE> void op_move(korva_t &korva, uint32_t op);
// MOVEA.<SZ> <SMODE, ry>, Arx (SZ 1 is accepted and sign-extends the byte).
template <int SZ, int SMODE> void op_movea(korva_t &korva, uint32_t op);
// MOVEQ #data, Drx; HI holds data bits 7-3, ry bits 2-0.
template <int HI> void op_moveq(korva_t &korva, uint32_t op);
// MOVEM.<SZ> list, <MODE, ry> (registers to memory), SZ 2 or 4, MODE 1-7.
template <int SZ, int MODE> void op_movem_rm(korva_t &korva, uint32_t op);
// MOVEM.<SZ> <MODE, ry>, list (memory to registers), SZ 2 or 4, MODE 0-7.
template <int SZ, int MODE> void op_movem_mr(korva_t &korva, uint32_t op);
// MOVEP, OP = opcode bits 8-6: 4 word to register, 5 long to register,
// 6 word to memory, 7 long to memory. Address d16(Ary), data register Drx.
template <int OP> void op_movep(korva_t &korva, uint32_t op);
// LEA <MODE, ry>, Arx; MODE 2, 5, 6, 7.
template <int MODE> void op_lea(korva_t &korva, uint32_t op);
// PEA <MODE, ry>; MODE 1-7.
template <int MODE> void op_pea(korva_t &korva, uint32_t op);
// SWAP Dry.
void op_swap(korva_t &korva, uint32_t op);
// EXT.W (SZ 2) / EXT.L (SZ 4) Dry.
template <int SZ> void op_ext(korva_t &korva, uint32_t op);
// CLR.<SZ> <MODE, ry>; MODE 0 or 2-7 (the decoder sends mode 1 to mode 0).
template <int SZ, int MODE> void op_clr(korva_t &korva, uint32_t op);
// EXG Drx,Dry / Arx,Ary / Drx,Ary.
void op_exg_dd(korva_t &korva, uint32_t op);
void op_exg_aa(korva_t &korva, uint32_t op);
void op_exg_da(korva_t &korva, uint32_t op);
// LINK Ary,#d16 / UNLK Ary.
void op_link(korva_t &korva, uint32_t op);
void op_unlk(korva_t &korva, uint32_t op);

}   // namespace vexa
