// Instruction times of the 68000 in clock cycles, as the handlers charge them.
//
// Every handler states its time with one charge() at its start, the base time of the
// instruction and size plus the time of its effective address, both known at build time
// from the handler's template parameters. Mode 7 counts as abs.W
// there; the other mode-7 forms add their difference when their address is computed
// (cpu/ea.cpp), since only the register field tells them apart. Data-dependent times
// (MOVEM by register count, multiply, divide, register shifts, branches taken or not,
// bit numbers above 15) are added where the data is known.
//
// Only the timed run loop and KORVA_step add the times to korva.clock; the timed loop
// rounds each instruction up to the ST's 4-cycle bus slots (bus_slots below). Prefetch
// and the positions of the bus cycles inside an instruction are not modelled: an
// instruction's accesses are all stamped with the cycle at its end (the clock at its start
// plus its charged time), which is where the write of a MOVE, the access that matters
// most to the sound chips, falls.
#pragma once
#include <cstdint>

#include "cpu/internal/core.h"

namespace vexa {

// The ST's bus gives the processor a slot every 4 cycles: an instruction whose time is not
// a multiple of 4 waits for the next slot. Rounding each instruction's time up is the usual
// approximation of that (where the odd cycles fall inside the instruction is not modelled).
constexpr uint32_t bus_slots(uint32_t cycles) { return (cycles + 3) & ~3u; }

// The time of the instruction being executed: charge() sets it (once, first, in every
// handler) and tick() adds what is known later. Plain stores per instruction, so the
// untimed loop, which never reads them, pays next to nothing. The rounded time goes with
// it, so that the timed loop adds it to the clock as it is: with a constant charge both
// are constant stores, where rounding in the loop took three instructions more.
inline void charge(korva_t &korva, uint32_t n)
{
    korva.last = n;
    korva.slots = bus_slots(n);
}
inline void tick(korva_t &korva, uint32_t n)
{
    korva.last += n;
    korva.slots = bus_slots(korva.last);
}
// tick() of a whole number of slots (a multiple of 4, as a negative one may be too): the
// rounded time moves by as much, with no rounding.
inline void tick_slots(korva_t &korva, uint32_t n)
{
    korva.last += n;
    korva.slots += n;
}

// An instruction that may lower the interrupt mask (a new sr) ends the timed loop's run of
// steps, so that an interrupt held back by the mask is taken right after it.
inline void sr_changed(korva_t &korva) { korva.stop = 0; }

// ---- effective-address times (operand fetch included), by mode ----

constexpr uint32_t EA_TIME_BW[8] = {0, 0, 4, 4, 6, 8, 10, 8};
constexpr uint32_t EA_TIME_L[8] = {0, 0, 8, 8, 10, 12, 14, 12};

template <int SZ, int MODE> constexpr uint32_t ea_time = SZ == 4 ? EA_TIME_L[MODE] : EA_TIME_BW[MODE];

// Mode 7 by register, against abs.W: abs.L +4, d8(PC,Xn) +2, #imm -4 (same at every size).
constexpr uint32_t EA7_ABS_LONG_EXTRA = 4;
constexpr uint32_t EA7_PC_INDEXED_EXTRA = 2;
constexpr uint32_t EA7_IMMEDIATE_EXTRA = uint32_t(-4);
static_assert(EA7_ABS_LONG_EXTRA % 4 == 0 && EA7_IMMEDIATE_EXTRA % 4 == 0, "their handlers use tick_slots");

// The destination of MOVE: -(An) costs what (An) does (no extra cycles for a write).
template <int SZ, int MODE> constexpr uint32_t move_dest_time = MODE == 4 ? ea_time<SZ, 2> : ea_time<SZ, MODE>;

// ---- the arithmetic and logic forms ----

// <ea>,Dn (ADD, SUB, AND, OR, CMP) and ADDA/SUBA: a long operation on a register or an
// immediate source takes two cycles more than on memory.
constexpr bool is_register_mode(int mode) { return mode <= 1; }

// Run-time part of that rule for mode 7: only #imm (register 4) gets the two cycles.
template <int SZ, int MODE> inline void long_imm_extra(korva_t &korva, unsigned ry)
{
    if constexpr (SZ == 4 && MODE == 7)
        if (ry == 4)
            tick(korva, 2);
}

// <ea>,Dn: B/W 4, L 6 (8 for register or immediate) plus the address time.
template <int SZ, int MODE>
constexpr uint32_t ea_to_dn_time = (SZ == 4 ? (is_register_mode(MODE) ? 8 : 6) : 4) + ea_time<SZ, MODE>;

// Dn,<ea> read-modify-write: B/W 8, L 12 plus the address time; Dn,Dn like <ea>,Dn.
template <int SZ, int MODE>
constexpr uint32_t dn_to_ea_time = MODE == 0 ? (SZ == 4 ? 8 : 4) : (SZ == 4 ? 12 : 8) + ea_time<SZ, MODE>;

// #imm,<ea> of line 0 (ADDI, SUBI, ANDI, ORI, EORI): Dn 8 / 16, memory 12 / 20 plus ea.
template <int SZ, int MODE>
constexpr uint32_t imm_to_ea_time = MODE == 0 ? (SZ == 4 ? 16 : 8) : (SZ == 4 ? 20 : 12) + ea_time<SZ, MODE>;

// One-operand read-modify-write (NEG, NEGX, NOT, CLR): Dn 4 / 6, memory 8 / 12 plus ea.
template <int SZ, int MODE>
constexpr uint32_t unary_time = MODE == 0 ? (SZ == 4 ? 6 : 4) : (SZ == 4 ? 12 : 8) + ea_time<SZ, MODE>;

// ---- control addressing (LEA, PEA, JMP, JSR, MOVEM): their own tables, by mode ----

// Modes 2, 5, 6, 7 (abs.W); modes 0, 1, 3, 4 are not control modes (illegal or get_ea).
struct control_times_t {
    uint32_t an, d16, d8, abs_w;
};
constexpr control_times_t LEA_TIMES = {4, 8, 12, 8};
constexpr control_times_t PEA_TIMES = {12, 16, 20, 16};
constexpr control_times_t JMP_TIMES = {8, 10, 14, 10};
constexpr control_times_t JSR_TIMES = {16, 18, 22, 18};

template <int MODE> constexpr uint32_t control_time(control_times_t t)
{
    return MODE == 5 ? t.d16 : MODE == 6 ? t.d8 : MODE == 7 ? t.abs_w : t.an;
}

// Mode 7 of a control instruction against the mode-7 extras of cpu/ea.cpp: d8(PC,Xn)
// costs 4 more than abs.W there (2 more than for data), and for JMP and JSR abs.L only 2.
template <int MODE, bool JUMP> inline void control_mode7_extra(korva_t &korva, unsigned ry)
{
    if constexpr (MODE == 7) {
        if (ry == 3)
            tick(korva, 2);
        else if (JUMP && ry == 1)
            tick(korva, uint32_t(-2));
    }
}

// MOVEM base times by mode, before 4 (word) or 8 (long) cycles per register.
template <int MODE> constexpr uint32_t movem_rm_time = MODE == 5 ? 12 : MODE == 6 ? 14 : MODE == 7 ? 12 : 8;
template <int MODE> constexpr uint32_t movem_mr_time = MODE == 5 ? 16 : MODE == 6 ? 18 : MODE == 7 ? 16 : 12;

// ---- exception entries ----

constexpr uint32_t TIME_INTERRUPT = 44;
constexpr uint32_t TIME_TRAP = 34;
constexpr uint32_t TIME_ILLEGAL = 34;   // also lines A and F
constexpr uint32_t TIME_ZERO_DIVIDE = 38;
constexpr uint32_t TIME_CHK_TRAP = 40;   // by the sign test; 38 by the bound's
constexpr uint32_t TIME_TRAPV_TRAP = 34;

// ---- data-dependent times ----

// The bits set in a word. Written out: the x86-64 baseline has no popcount instruction, and
// the builtin is a library call there.
constexpr uint32_t bits_in_word(uint32_t v)
{
    v &= 0xFFFF;
    v -= (v >> 1) & 0x5555;
    v = (v & 0x3333) + ((v >> 2) & 0x3333);
    v = (v + (v >> 4)) & 0x0F0F;
    return (v + (v >> 8)) & 0x1F;
}

// MULU: 38 + 2 per bit set in the source word.
inline uint32_t mulu_time(uint32_t src) { return 38 + 2 * bits_in_word(src); }
// MULS: 38 + 2 per change between neighbouring bits of the source word with a 0 below.
inline uint32_t muls_time(uint32_t src)
{
    const uint32_t s = (src & 0xFFFF) << 1;
    return 38 + 2 * bits_in_word(s ^ (s >> 1));
}
// DIVU and DIVS by the 68000's shift-and-subtract steps (divisor not 0); see cpu/timing.cpp.
// Walking the steps costs more than the division itself, so the handlers ask for them only
// in the timed mode, where the clock is read.
uint32_t divu_time(uint32_t dividend, uint32_t divisor);
uint32_t divs_time(uint32_t dividend, uint32_t divisor);

}   // namespace vexa
